// `cmake --install` of the desktop build into a scratch prefix: the program,
// its menu entry, its icon and its manual page land in the usual places.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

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

TEST_F(DesktopInstallTest, TheManualPageFormatsWithoutWarnings) {
    if (run_command("command -v groff").exit_status != 0) GTEST_SKIP() << "groff is not installed";
    const CommandResult result = run_command("groff -man -Tutf8 -ww -z '" + prefix + "/share/man/man6/lcdrive.6'");
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.err, "");
}
}  // namespace
