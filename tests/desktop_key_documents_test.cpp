// The keys are written down once, in the bindings' key tables: the README's
// controls, the manual page, --help, the keys card and the page's help line
// must each name exactly the keys of those tables, by the tables' names. A
// key added, removed or renamed in one place alone fails here.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/desktop_keys.h"
#include "platform/platform.h"
#include "test_support.h"

namespace {
using Names = std::set<std::string>;

std::string read_source(const std::string &path) {
    std::ifstream file(std::string(LCDRIVE_SOURCE_DIR) + "/" + path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

std::string trimmed(const std::string &text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Keys as a list in prose: "Enter, keypad Enter, Space", "+, = / -",
// "F11, Alt+Enter; in the browser F", "P or Pause".
Names names_in_list(std::string list) {
    for (const char *separator : {", ", " or ", " / ", "; "})
        for (size_t at; (at = list.find(separator)) != std::string::npos;)
            list.replace(at, std::string(separator).size(), "\n");
    Names names;
    std::istringstream parts(list);
    for (std::string part; std::getline(parts, part);) {
        std::string name = trimmed(part);
        if (name.rfind("in the browser ", 0) == 0) name = name.substr(15);
        if (!name.empty()) names.insert(name);
    }
    return names;
}

// The words of a roff request's arguments: "quoted words" or plain ones.
std::vector<std::string> roff_words(const std::string &arguments) {
    std::vector<std::string> words;
    for (size_t at = arguments.find_first_not_of(' '); at != std::string::npos;
         at = arguments.find_first_not_of(' ', at)) {
        const bool quoted = arguments[at] == '"';
        const size_t end = quoted ? arguments.find('"', at + 1) : arguments.find(' ', at);
        words.push_back(quoted ? arguments.substr(at + 1, end - at - 1) : arguments.substr(at, end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return words;
}

// The Keyboard column of the README's controls table.
Names readme_names() {
    const std::string readme = read_source("README.md");
    const size_t section = readme.find("\n## Controls\n");
    if (section == std::string::npos) return {"(no Controls section)"};
    std::istringstream lines(readme.substr(section, readme.find("\n## ", section + 1) - section));
    Names names;
    int column = -1;
    for (std::string line; std::getline(lines, line);) {
        // The first table of the section, to its end.
        if (line.rfind("|", 0) != 0) {
            if (column >= 0) break;
            continue;
        }
        std::vector<std::string> cells;
        std::istringstream row(line.substr(1));
        for (std::string cell; std::getline(row, cell, '|');) cells.push_back(trimmed(cell));
        if (column < 0) {
            for (size_t i = 0; i < cells.size(); ++i)
                if (cells[i] == "Keyboard") column = static_cast<int>(i);
            continue;
        }
        if (static_cast<size_t>(column) >= cells.size() || cells[column].rfind("---", 0) == 0) continue;
        const Names row_names = names_in_list(cells[column]);
        names.insert(row_names.begin(), row_names.end());
    }
    return names;
}

// The manual page's Keyboard list: the line after each .TP names the keys,
// in bold (.B, and the odd words of .BR).
Names manual_names() {
    const std::string manual = read_source("data/lcdrive.6.in");
    const size_t section = manual.find("\n.SS Keyboard\n");
    if (section == std::string::npos) return {"(no Keyboard list)"};
    std::istringstream lines(manual.substr(section + 1, manual.find("\n.SS ", section + 1) - section));
    Names names;
    bool after_tp = false;
    for (std::string line; std::getline(lines, line);) {
        if (after_tp) {
            const bool alternating = line.rfind(".BR ", 0) == 0;
            if (line.rfind(".B ", 0) == 0 || alternating) {
                const std::vector<std::string> words = roff_words(line.substr(line.find(' ') + 1));
                for (size_t index = 0; index < words.size(); index += alternating ? 2 : 1) {
                    std::string name = words[index];
                    for (size_t dash; (dash = name.find("\\-")) != std::string::npos;)
                        name.replace(dash, 2, "-");
                    names.insert(name);
                }
            }
        }
        after_tp = line == ".TP";
    }
    return names;
}

// The Keys block of --help: each line's keys, then two spaces and what they do.
Names help_names() {
    const CommandResult result = run_command(std::string(LCDRIVE_PROGRAM) + " --help");
    const size_t block = result.out.find("\nKeys:\n");
    if (block == std::string::npos) return {"(no Keys block)"};
    std::istringstream lines(result.out.substr(block + 7));
    Names names;
    for (std::string line; std::getline(lines, line) && line.rfind("  ", 0) == 0;) {
        const Names line_names = names_in_list(line.substr(2, line.find("  ", 2) - 2));
        names.insert(line_names.begin(), line_names.end());
    }
    return names;
}

// The page's help line and the replays' row below it: each item "keys: what
// they do"; the pad's and the touch screen's items (class touch-hint), and
// the prompts (ids *-prompt), name no keys. Arrows and the minus
// sign are written as HTML entities, Escape as Esc.
Names page_names() {
    const std::string page = read_source("web/shell.html");
    const size_t help = page.find("<p id=\"help\">");
    const size_t row = page.find("<div id=\"replay-row\">");
    if (help == std::string::npos || row == std::string::npos) return {"(no help line or replays' row)"};
    const std::string line =
        page.substr(help, page.find("</p>", help) - help) + page.substr(row, page.find("</div>", row) - row);
    static const std::vector<std::pair<std::string, std::string>> spellings = {
        {"&larr;", "Left"}, {"&rarr;", "Right"}, {"&minus;", "-"}, {"Esc", "Escape"}};
    Names names;
    // Each item's own text: from the end of its last tag inside to its closing tag.
    for (const char *closing : {"</span>", "</button>"}) {
        for (size_t end = line.find(closing); end != std::string::npos; end = line.find(closing, end + 1)) {
            const size_t opening = line.rfind(closing[2] == 's' ? "<span" : "<button", end);
            const std::string tag = line.substr(opening, line.find('>', opening) - opening);
            // The prompts, and the touch screen's items.
            if (tag.find("-prompt\"") != std::string::npos || tag.find("touch-hint") != std::string::npos)
                continue;
            const size_t text_start = line.rfind('>', end) + 1;
            const std::string text = line.substr(text_start, end - text_start);
            const size_t colon = text.find(": ");
            if (colon == std::string::npos) continue;
            const std::string keys = text.substr(0, colon);
            if (keys == "Pad" || keys == "Tap") continue;
            std::istringstream words(keys);
            for (std::string word; words >> word;) {
                if (word == "or") continue;
                for (const auto &spelling : spellings)
                    if (word == spelling.first) word = spelling.second;
                names.insert(word);
            }
        }
    }
    return names;
}

Names table_names() {
    const std::vector<std::string> names = desktop_key_names();
    return Names(names.begin(), names.end());
}

// The keys the page's script acts on itself (its table ownKeys in
// web/page.js), by their names: F fills the screen; after the end, Enter,
// keypad Enter and Space play again.
Names page_script_names() {
    const std::string script = read_source("web/page.js");
    const size_t table = script.find("const ownKeys = {");
    if (table == std::string::npos) return {"(no ownKeys table)"};
    const size_t table_end = script.find("\n  };", table);
    Names names;
    const std::string name_field = "name: '";
    for (size_t at = script.find(name_field, table); at < table_end; at = script.find(name_field, at)) {
        at += name_field.size();
        names.insert(script.substr(at, script.find('\'', at) - at));
    }
    return names;
}

// How a place's keys differ from the desktop's tables, by design: the README
// covers both editions (with the keys the page's script takes itself), and
// the page's help line is a single line of the browser's keys, leaving out
// the desktop's own and those that repeat another's action.
struct Place {
    const char *name;
    std::function<Names()> names_there;
    bool adds_the_page_script_keys;
    Names leaves_out;
};

void PrintTo(const Place &place, std::ostream *out) { *out << place.name; }

class KeysOfOnePlace : public ::testing::TestWithParam<Place> {};

std::string listed(const Names &names) {
    std::string text;
    for (const std::string &name : names) text += " '" + name + "'";
    return text.empty() ? " none" : text;
}

// The desktop's keys card (platform_keys_card): each line's keys, in the
// banner type's capitals, as "LEFT, A / RIGHT, D" or "F11, ALT+ENTER". A name
// is the table's own once in capitals; Escape is written ESC.
Names keys_card_names() {
    const KeysCard card = platform_keys_card();
    const Names tables = table_names();
    const auto capitals = [](std::string name) {
        for (char &character : name)
            character = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
        return name;
    };
    Names names;
    for (int line = 0; line < card.line_count; ++line) {
        std::string keys = card.lines[line].keys;
        for (size_t comma; (comma = keys.find(',')) != std::string::npos;) keys.erase(comma, 1);
        std::istringstream words(keys);
        for (std::string word; words >> word;) {
            if (word == "/") continue;
            if (word == "ESC") word = "ESCAPE";
            std::string name = word;  // a word that is no table's name stays as it is, and fails
            for (const std::string &table_name : tables)
                if (capitals(table_name) == word) name = table_name;
            names.insert(name);
        }
    }
    return names;
}

TEST_P(KeysOfOnePlace, NamesExactlyTheKeysOfTheKeyTables) {
    const Place &place = GetParam();
    Names expected = table_names();
    if (place.adds_the_page_script_keys) {
        const Names page_keys = page_script_names();
        expected.insert(page_keys.begin(), page_keys.end());
    }
    for (const std::string &name : place.leaves_out) {
        ASSERT_EQ(expected.count(name), 1u)
            << "'" << name << "' is left out of " << place.name << " but is in no key table";
        expected.erase(name);
    }
    const Names found = place.names_there();
    Names missing, unknown;
    for (const std::string &name : expected)
        if (!found.count(name)) missing.insert(name);
    for (const std::string &name : found)
        if (!expected.count(name)) unknown.insert(name);
    EXPECT_TRUE(missing.empty() && unknown.empty())
        << place.name << " does not name the keys of the key tables:\n  not named there:" << listed(missing)
        << "\n  named there, but in no key table:" << listed(unknown);
}

INSTANTIATE_TEST_SUITE_P(
    Places, KeysOfOnePlace,
    ::testing::Values(
        Place{"the_README", readme_names, true, {}}, Place{"the_manual_page", manual_names, false, {}},
        Place{"help", help_names, false, {}},
        // The card shows one key of each action that has several alike.
        Place{"the_keys_card", keys_card_names, false, {"keypad Enter", "=", "keypad +", "keypad -"}},
        Place{"the_page_help_line",
              page_names,
              true,
              {"keypad Enter", "F11", "Alt+Enter", "Q", "Pause", "=", "keypad +", "keypad -"}}),
    [](const ::testing::TestParamInfo<Place> &info) { return std::string(info.param.name); });
}  // namespace
