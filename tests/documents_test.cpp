// The README, the changelog and the pages of docs/ name tests, scripts and
// source files in backticks: each named one must exist, so that a document
// never sends a reader to a file that was renamed or removed.
#include <glob.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {
const std::string source_dir = LCDRIVE_SOURCE_DIR;

std::string read_source(const std::string &path) {
    std::ifstream file(source_dir + "/" + path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

// Files of the tree that a pattern (with * and ?) or a plain path matches.
size_t matching_files(const std::string &pattern) {
    glob_t found = {};
    const int status = glob((source_dir + "/" + pattern).c_str(), 0, nullptr, &found);
    const size_t count = status == 0 ? found.gl_pathc : 0;
    globfree(&found);
    return count;
}

std::vector<std::string> documents() {
    std::vector<std::string> paths = {"README.md", "CHANGELOG.md"};
    glob_t found = {};
    if (glob((source_dir + "/docs/*.md").c_str(), 0, nullptr, &found) == 0)
        for (size_t i = 0; i < found.gl_pathc; ++i)
            paths.push_back(std::string(found.gl_pathv[i]).substr(source_dir.size() + 1));
    globfree(&found);
    return paths;
}

TEST(Documents, EveryTestScriptAndSourceFileTheyNameExists) {
    static const std::regex test_name("`([a-z0-9_]+_test)`");
    static const std::regex path("`((?:tests|scripts|tools|data|cmake|src|web|bench|assets)/[^` ]*)`");
    const std::vector<std::string> paths = documents();
    ASSERT_GE(paths.size(), 3u);
    for (const std::string &document : paths) {
        const std::string text = read_source(document);
        ASSERT_FALSE(text.empty()) << document;
        for (std::sregex_iterator at(text.begin(), text.end(), test_name), end; at != end; ++at) {
            const std::string name = (*at)[1];
            EXPECT_GT(matching_files("tests/" + name + ".cpp") + matching_files("tests/web/" + name + ".mjs"),
                      0u)
                << document << " names the test " << name << ", which does not exist";
        }
        for (std::sregex_iterator at(text.begin(), text.end(), path), end; at != end; ++at) {
            std::string named = (*at)[1];
            if (named.back() == '/') named.pop_back();
            EXPECT_GT(matching_files(named), 0u)
                << document << " names " << named << ", which does not exist";
        }
    }
}
}  // namespace
