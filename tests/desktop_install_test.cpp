// `cmake --install` of the desktop build into a scratch prefix: the program,
// its menu entry, icons, metainfo and manual page land in the usual places; and
// the README's own install and uninstall commands, followed as written.
#include <SDL.h>
#include <SDL_image.h>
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

const char app_id[] = "io.github.lcdrive.lcdrive";

TEST_F(DesktopInstallTest, PutsTheProgramMenuEntryIconsMetainfoAndManualPageInTheUsualPlaces) {
    struct stat program_status = {};
    ASSERT_EQ(stat((prefix + "/bin/lcdrive").c_str(), &program_status), 0);
    EXPECT_TRUE(program_status.st_mode & S_IXUSR);

    const std::string entry = read_file(prefix + "/share/applications/" + app_id + ".desktop");
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u) << entry;
    // The entry starts the program where this install put it, under the
    // prefix given when installing, whatever the PATH; and it names the
    // window's class (tests/xvfb_window.sh checks the window's own).
    const std::vector<std::string> lines = {"\nType=Application\n",
                                            "\nName=lcdrive\n",
                                            "\nExec=" + prefix + "/bin/lcdrive\n",
                                            "\nIcon=io.github.lcdrive.lcdrive\n",
                                            "\nTerminal=false\n",
                                            "\nCategories=Game;ArcadeGame;\n",
                                            "\nStartupWMClass=lcdrive\n"};
    for (const std::string &line : lines)
        EXPECT_NE(entry.find(line), std::string::npos) << "no line " << line << " in\n" << entry;

    const std::string manual = read_file(prefix + "/share/man/man6/lcdrive.6");
    EXPECT_NE(manual.find("\n.TH LCDRIVE 6 2026 \"lcdrive " LCDRIVE_PROJECT_VERSION "\" "),
              std::string::npos);
    EXPECT_NE(manual.find("\n.SH NAME\nlcdrive \\- "), std::string::npos);
    EXPECT_NE(manual.find("\n.SH COPYRIGHT\n"), std::string::npos);

    const std::string metainfo = read_file(prefix + "/share/metainfo/" + app_id + ".metainfo.xml");
    EXPECT_NE(metainfo.find("<release version=\"" LCDRIVE_PROJECT_VERSION "\" date=\"2026-"),
              std::string::npos)
        << metainfo;
}

// Every size is the one 16x16 picture enlarged a whole number of times by
// nearest neighbours: each pixel of it a square block of one colour.
class InstalledIcon : public DesktopInstallTest, public ::testing::WithParamInterface<int> {};

Uint32 pixel_at(SDL_Surface *surface, int x, int y) {
    const Uint8 *row = static_cast<const Uint8 *>(surface->pixels) + y * surface->pitch;
    return *reinterpret_cast<const Uint32 *>(row + x * 4);
}

TEST_P(InstalledIcon, IsTheOnePictureEnlargedByNearestNeighbours) {
    const int size = GetParam();
    const std::string path = prefix + "/share/icons/hicolor/" + std::to_string(size) + "x" +
                             std::to_string(size) + "/apps/" + app_id + ".png";
    ASSERT_EQ(read_file(path).substr(0, 8), "\x89PNG\r\n\x1a\n") << path;
    SDL_PixelFormat rgba = {};
    rgba.BitsPerPixel = 32;
    rgba.BytesPerPixel = 4;
    rgba.Rmask = 0x000000ff, rgba.Gmask = 0x0000ff00, rgba.Bmask = 0x00ff0000, rgba.Amask = 0xff000000;
    const auto load = [&](const std::string &file) {
        SDL_Surface *loaded = IMG_Load(file.c_str());
        SDL_Surface *converted = loaded ? SDL_ConvertSurface(loaded, &rgba, SDL_SWSURFACE) : nullptr;
        if (loaded) SDL_FreeSurface(loaded);
        return converted;
    };
    SDL_Surface *icon = load(path);
    SDL_Surface *picture = load(std::string(LCDRIVE_SOURCE_DIR) + "/data/icon-16.xpm");
    ASSERT_NE(icon, nullptr) << IMG_GetError();
    ASSERT_NE(picture, nullptr) << IMG_GetError();
    ASSERT_EQ(picture->w, 16);
    ASSERT_EQ(picture->h, 16);
    EXPECT_EQ(icon->w, size);
    EXPECT_EQ(icon->h, size);
    int differing = 0;
    for (int y = 0; y < icon->h && y < size; ++y)
        for (int x = 0; x < icon->w && x < size; ++x)
            differing += pixel_at(icon, x, y) != pixel_at(picture, x * 16 / size, y * 16 / size);
    EXPECT_EQ(differing, 0) << "pixels of " << path << " that are not the picture's";
    SDL_FreeSurface(icon);
    SDL_FreeSurface(picture);
}

INSTANTIATE_TEST_SUITE_P(Sizes, InstalledIcon, ::testing::Values(16, 32, 48, 64, 128, 256, 512));

TEST_F(DesktopInstallTest, TheMenuEntryPassesTheDesktopFileValidator) {
    const std::string entry = prefix + "/share/applications/" + app_id + ".desktop";
    if (run_command("command -v desktop-file-validate").exit_status != 0)
        GTEST_SKIP() << "desktop-file-validate is not installed";
    const CommandResult result = run_command("desktop-file-validate '" + entry + "'");
    EXPECT_EQ(result.exit_status, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "");
}

// A software centre finds the game by the same words as the menu does.
TEST_F(DesktopInstallTest, TheMetainfoHasTheMenuEntrysKeywords) {
    const std::string entry = read_file(prefix + "/share/applications/" + app_id + ".desktop");
    const std::string metainfo = read_file(prefix + "/share/metainfo/" + app_id + ".metainfo.xml");
    const size_t line = entry.find("\nKeywords=");
    ASSERT_NE(line, std::string::npos) << entry;
    std::istringstream words(entry.substr(line + 10, entry.find('\n', line + 1) - line - 10));
    std::vector<std::string> menu_words;
    for (std::string word; std::getline(words, word, ';');) menu_words.push_back(word);
    ASSERT_FALSE(menu_words.empty());
    std::string metainfo_words;
    for (size_t at = metainfo.find("<keyword>"); at != std::string::npos;
         at = metainfo.find("<keyword>", at + 1))
        metainfo_words += metainfo.substr(at + 9, metainfo.find("</keyword>", at) - at - 9) + ";";
    std::string menu_list;
    for (const std::string &word : menu_words) menu_list += word + ";";
    EXPECT_EQ(metainfo_words, menu_list);
}

// No errors and no warnings; an unknown tag of the newer metainfo format
// (<developer>) is only an "I:" line for the validator of Debian 12.
TEST_F(DesktopInstallTest, TheMetainfoPassesTheAppStreamValidator) {
    if (run_command("command -v appstreamcli").exit_status != 0)
        GTEST_SKIP() << "appstreamcli is not installed";
    const CommandResult result = run_command("appstreamcli validate --no-net --pedantic '" + prefix +
                                             "/share/metainfo/" + app_id + ".metainfo.xml'");
    EXPECT_EQ(result.exit_status, 0) << result.out << result.err;
    EXPECT_EQ(result.out.find("\nE: "), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("\nW: "), std::string::npos) << result.out;
    EXPECT_EQ(result.out.rfind("E: ", 0), std::string::npos) << result.out;
    EXPECT_EQ(result.out.rfind("W: ", 0), std::string::npos) << result.out;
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
    const CommandResult result =
        run_command("groff -man -Tutf8 -ww -z '" + prefix + "/share/man/man6/lcdrive.6'");
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.err, "");
}
}  // namespace
