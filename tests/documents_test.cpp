// The README, the changelog and the pages of docs/ name tests, scripts and
// source files in backticks: each named one must exist, so that a document
// never sends a reader to a file that was renamed or removed. Their relative
// links and pictures must lead to a file of the tree, and to a heading of it
// where they name one. The README's first line is the game's one-line
// description that the build carries.
#include <glob.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "project_facts.h"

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

// The targets of a document's links and pictures, [text](target) and
// ![text](target), outside code: each with its line.
struct Link {
    std::string target;
    int line;
};
std::vector<Link> links_in(const std::string &text) {
    std::vector<Link> links;
    std::istringstream lines(text);
    int number = 0;
    bool in_code_block = false;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        if (line.rfind("```", 0) == 0) in_code_block = !in_code_block;
        if (in_code_block) continue;
        bool in_code = false;
        for (size_t at = 0; at + 1 < line.size(); ++at) {
            if (line[at] == '`') in_code = !in_code;
            if (in_code || line[at] != ']' || line[at + 1] != '(') continue;
            const size_t close = line.find(')', at + 2);
            if (close == std::string::npos) break;
            std::string target = line.substr(at + 2, close - at - 2);
            // A title after the target: [text](target "title").
            target = target.substr(0, target.find(' '));
            links.push_back({target, number});
            at = close;
        }
    }
    return links;
}

bool is_relative(const std::string &target) {
    if (target.empty()) return false;
    const size_t colon = target.find(':');
    return colon == std::string::npos || target.find('/') < colon;
}

// The anchors of a Markdown file's headings, as GitHub makes them: the
// heading in lower case, without punctuation, spaces as hyphens.
std::set<std::string> anchors_of(const std::string &text) {
    std::set<std::string> anchors;
    std::istringstream lines(text);
    bool in_code_block = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("```", 0) == 0) in_code_block = !in_code_block;
        if (in_code_block || line.empty() || line[0] != '#') continue;
        const size_t start = line.find_first_not_of('#');
        if (start == std::string::npos || line[start] != ' ') continue;
        std::string anchor;
        for (char c : line.substr(start + 1)) {
            const unsigned char u = static_cast<unsigned char>(c);
            if (std::isalnum(u) || c == '-' || c == '_')
                anchor += static_cast<char>(std::tolower(u));
            else if (c == ' ')
                anchor += '-';
        }
        anchors.insert(anchor);
    }
    return anchors;
}

std::string folder_of(const std::string &path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// "docs/../README.md" as "README.md"; empty where it leaves the tree.
std::string normalised(const std::string &path) {
    std::vector<std::string> parts;
    std::istringstream pieces(path);
    for (std::string part; std::getline(pieces, part, '/');) {
        if (part.empty() || part == ".") continue;
        if (part != "..") {
            parts.push_back(part);
        } else if (parts.empty()) {
            return "";
        } else {
            parts.pop_back();
        }
    }
    std::string joined;
    for (const std::string &part : parts) joined += (joined.empty() ? "" : "/") + part;
    return joined;
}

// Why a document's relative link does not lead where it says, or "".
std::string broken_link(const std::string &document, const std::string &target) {
    const size_t hash = target.find('#');
    const std::string file_part = target.substr(0, hash);
    const std::string anchor = hash == std::string::npos ? "" : target.substr(hash + 1);
    const std::string file = file_part.empty() ? document : normalised(folder_of(document) + file_part);
    struct stat status = {};
    if (file.empty() || stat((source_dir + "/" + file).c_str(), &status) != 0)
        return "leads to " + (file.empty() ? file_part : file) + ", which does not exist";
    if (!anchor.empty()) {
        if (file.size() < 3 || file.compare(file.size() - 3, 3, ".md") != 0)
            return "names a heading of " + file + ", which is no Markdown page";
        if (anchors_of(read_source(file)).count(anchor) == 0) return "names no heading of " + file;
    }
    return "";
}

TEST(Documents, EveryRelativeLinkAndPictureLeadsToAFileAndHeadingOfTheTree) {
    for (const std::string &document : documents()) {
        const std::string text = read_source(document);
        ASSERT_FALSE(text.empty()) << document;
        for (const Link &link : links_in(text)) {
            if (!is_relative(link.target)) continue;
            const std::string why = broken_link(document, link.target);
            EXPECT_EQ(why, "") << document << ":" << link.line << ": (" << link.target << ") " << why;
        }
    }
}

// The checks themselves, on links of each kind.
TEST(Documents, TheLinkCheckTellsABrokenLinkFromASoundOne) {
    EXPECT_EQ(broken_link("docs/web.md", "web-game.png"), "");
    EXPECT_NE(broken_link("docs/web.md", "docs/web-game.png"), "");
    EXPECT_EQ(broken_link("docs/building.md", "../README.md#installing"), "");
    EXPECT_NE(broken_link("docs/building.md", "../README.md#no-such-heading"), "");
    EXPECT_NE(broken_link("README.md", "../outside.md"), "");
    EXPECT_FALSE(is_relative("https://semver.org/"));
    EXPECT_TRUE(is_relative("docs/web.md"));
    EXPECT_EQ(links_in("see `[a](b)` and [c](d \"e\")\n```\n[f](g)\n```\n![h](i)\n").size(), 2u);
}

// The build carries the game's one-line description; the README's first
// line after its heading says it.
TEST(Documents, TheReadmeOpensWithTheGamesOneLineDescription) {
    const std::string readme = read_source("README.md");
    const size_t first = readme.find("\n\n") + 2;
    const std::string sentence = LCDRIVE_DESCRIPTION_SENTENCE;
    EXPECT_EQ(readme.substr(first, readme.find('\n', first) - first), sentence)
        << "the README's first line is not the description in CMakeLists.txt's project()";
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
