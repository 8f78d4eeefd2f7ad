// The README, the changelog and the pages of docs/ name tests, scripts and
// source files in backticks: each named one must exist, so that a document
// never sends a reader to a file that was renamed or removed.
#include <glob.h>
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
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

// What a document writes in backticks, in order.
std::vector<std::string> quoted_in(const std::string &text) {
    std::vector<std::string> quoted;
    for (size_t open = text.find('`'); open != std::string::npos; open = text.find('`', open + 1)) {
        const size_t close = text.find('`', open + 1);
        if (close == std::string::npos) break;
        quoted.push_back(text.substr(open + 1, close - open - 1));
        open = close;
    }
    return quoted;
}

bool is_test_name(const std::string &word) {
    if (word.size() <= 5 || word.compare(word.size() - 5, 5, "_test") != 0) return false;
    for (char c : word)
        if (!(std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) ||
              c == '_'))
            return false;
    return true;
}

bool is_tree_path(const std::string &word) {
    if (word.find(' ') != std::string::npos) return false;
    for (const char *folder :
         {"tests/", "scripts/", "tools/", "data/", "cmake/", "src/", "web/", "bench/", "assets/"})
        if (word.rfind(folder, 0) == 0) return true;
    return false;
}

TEST(Documents, EveryTestScriptAndSourceFileTheyNameExists) {
    const std::vector<std::string> paths = documents();
    ASSERT_GE(paths.size(), 3u);
    for (const std::string &document : paths) {
        const std::string text = read_source(document);
        ASSERT_FALSE(text.empty()) << document;
        for (std::string named : quoted_in(text)) {
            if (is_test_name(named)) {
                EXPECT_GT(
                    matching_files("tests/" + named + ".cpp") + matching_files("tests/web/" + named + ".mjs"),
                    0u)
                    << document << " names the test " << named << ", which does not exist";
            } else if (is_tree_path(named)) {
                if (named.back() == '/') named.pop_back();
                EXPECT_GT(matching_files(named), 0u)
                    << document << " names " << named << ", which does not exist";
            }
        }
    }
}
}  // namespace
