// `cmake --install` of the desktop build into a scratch prefix: the program,
// its menu entry, its icon and its manual page land in the usual places; and
// the README's own install and uninstall commands, followed as written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {
std::string read_file(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

// Big-endian 32-bit number at `offset`, as PNG stores the picture's size.
unsigned read_be32(const std::string &bytes, size_t offset) {
    unsigned value = 0;
    for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

class DesktopInstallTest : public ::testing::Test {
   protected:
    void SetUp() override {
        char scratch[] = "/tmp/lcdrive-install-XXXXXX";
        ASSERT_NE(mkdtemp(scratch), nullptr);
        prefix = scratch;
        const std::string program = LCDRIVE_PROGRAM;
        const std::string build_directory = program.substr(0, program.rfind('/'));
        const CommandResult result =
            run_command("cmake --install '" + build_directory + "' --prefix '" + prefix + "'");
        ASSERT_EQ(result.exit_status, 0) << result.out << result.err;
    }
    void TearDown() override { run_command("rm -rf '" + prefix + "'"); }
    std::string prefix;
};

TEST_F(DesktopInstallTest, PutsTheProgramMenuEntryIconAndManualPageInTheUsualPlaces) {
    struct stat program_status = {};
    ASSERT_EQ(stat((prefix + "/bin/lcdrive").c_str(), &program_status), 0);
    EXPECT_TRUE(program_status.st_mode & S_IXUSR);

    const std::string entry = read_file(prefix + "/share/applications/lcdrive.desktop");
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u) << entry;
    for (const char *line : {"\nType=Application\n", "\nName=lcdrive\n", "\nExec=lcdrive\n", "\nIcon=lcdrive\n",
                             "\nTerminal=false\n", "\nCategories=Game;ArcadeGame;\n"})
        EXPECT_NE(entry.find(line), std::string::npos) << "no line " << line << " in\n" << entry;

    // The icon theme's 64x64 place holds a PNG of exactly that size.
    const std::string icon = read_file(prefix + "/share/icons/hicolor/64x64/apps/lcdrive.png");
    ASSERT_GT(icon.size(), 24u);
    EXPECT_EQ(icon.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(read_be32(icon, 16), 64u);
    EXPECT_EQ(read_be32(icon, 20), 64u);

    const std::string manual = read_file(prefix + "/share/man/man6/lcdrive.6");
    EXPECT_NE(manual.find("\n.TH LCDRIVE 6 "), std::string::npos);
    EXPECT_NE(manual.find("\n.SH NAME\nlcdrive \\- "), std::string::npos);
}

TEST_F(DesktopInstallTest, TheMenuEntryPassesTheDesktopFileValidator) {
    const std::string entry = prefix + "/share/applications/lcdrive.desktop";
    if (run_command("command -v desktop-file-validate").exit_status != 0)
        GTEST_SKIP() << "desktop-file-validate is not installed";
    const CommandResult result = run_command("desktop-file-validate '" + entry + "'");
    EXPECT_EQ(result.exit_status, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "");
}

// The shell commands of the README's Installing section, one ```sh block per
// element: the install, then the uninstall.
std::vector<std::vector<std::string>> readme_installing_blocks() {
    const std::string readme = read_file(std::string(LCDRIVE_SOURCE_DIR) + "/README.md");
    const size_t section = readme.find("\n## Installing\n");
    const size_t section_end = readme.find("\n## ", section + 1);
    std::vector<std::vector<std::string>> blocks;
    size_t at = section;
    while ((at = readme.find("\n```sh\n", at)) < section_end) {
        const size_t end = readme.find("\n```\n", at + 1);
        std::istringstream lines(readme.substr(at + 7, end - at - 7));
        blocks.emplace_back();
        for (std::string line; std::getline(lines, line);) blocks.back().push_back(line);
        at = end;
    }
    return blocks;
}

std::string replace_all(std::string text, const std::string &from, const std::string &to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The README's recipe as a user without root follows it, on a machine
// without GoogleTest or Google Benchmark (CMake is told not to find them),
// into a scratch build folder and home: the program is installed stripped
// under ~/.local, and the uninstall removes every file that was installed.
struct ScratchFolder {
    ScratchFolder() {
        char made[] = "/tmp/lcdrive-recipe-XXXXXX";
        if (mkdtemp(made) != nullptr) path = made;
    }
    ~ScratchFolder() {
        if (!path.empty()) run_command("rm -rf '" + path + "'");
    }
    std::string path;
};

TEST(DesktopInstallRecipe, BuildsWithoutTheTestLibrariesInstallsStrippedAndUninstalls) {
    const ScratchFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const std::string &scratch = folder.path;
    const std::string home = scratch + "/home";
    ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
    const std::vector<std::vector<std::string>> blocks = readme_installing_blocks();
    ASSERT_EQ(blocks.size(), 2u) << "the Installing section has no install and uninstall blocks";

    const auto run_block = [&](const std::vector<std::string> &block) {
        for (const std::string &line : block) {
            // What needs root is left out; the same line for one user follows it.
            if (line.rfind("sudo ", 0) == 0) continue;
            std::string command = replace_all(line, "build/release", scratch + "/build");
            command = replace_all(command, "cmake -S ",
                                  "cmake -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON "
                                  "-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -S ");
            const CommandResult result =
                run_command("cd '" LCDRIVE_SOURCE_DIR "' && HOME='" + home + "' && " + command);
            ASSERT_EQ(result.exit_status, 0) << command << "\n" << result.out << result.err;
        }
    };
    run_block(blocks[0]);
    if (HasFatalFailure()) return;

    const std::string installed = home + "/.local/bin/lcdrive";
    ASSERT_EQ(access(installed.c_str(), X_OK), 0);
    const CommandResult sections = run_command("readelf -S --wide '" + installed + "'");
    ASSERT_EQ(sections.exit_status, 0) << sections.err;
    EXPECT_EQ(sections.out.find(".symtab"), std::string::npos) << "the installed program is not stripped";
    EXPECT_EQ(sections.out.find(".debug_info"), std::string::npos) << "the installed program is not stripped";
    const std::string manifest = read_file(scratch + "/build/install_manifest.txt");
    EXPECT_NE(manifest.find(installed + "\n"), std::string::npos) << manifest;

    run_block(blocks[1]);
    EXPECT_EQ(run_command("find '" + home + "' -type f").out, "") << "left behind after the uninstall";
}

TEST_F(DesktopInstallTest, TheManualPageFormatsWithoutWarnings) {
    if (run_command("command -v groff").exit_status != 0) GTEST_SKIP() << "groff is not installed";
    const CommandResult result = run_command("groff -man -Tutf8 -ww -z '" + prefix + "/share/man/man6/lcdrive.6'");
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.err, "");
}
}  // namespace
