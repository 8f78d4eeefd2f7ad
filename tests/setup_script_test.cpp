// scripts/setup on a machine without Debian's package tools: it installs
// nothing, goes ahead when pkg-config finds SDL 1.2 and SDL_image and the
// build tools are there, and otherwise names each missing piece with status
// 1. The machine is a folder of stand-in programs as the whole PATH.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {
struct SetupCase {
    const char *name;
    std::vector<const char *> programs;  // besides bash
    const char *pkg_config_modules;      // those the stand-in pkg-config finds
    int exit_status;
    std::vector<const char *> named;  // on stdout when it goes ahead, on stderr otherwise
};
class SetupWithoutAptGet : public ::testing::TestWithParam<SetupCase> {};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// SetupCase; failures then show the case's name.
void PrintTo(const SetupCase &setup_case, std::ostream *out) { *out << setup_case.name; }

TEST_P(SetupWithoutAptGet, InstallsNothingAndNamesWhatIsMissing) {
    const SetupCase &setup_case = GetParam();
    char made[] = "/tmp/lcdrive-setup-XXXXXX";
    ASSERT_NE(mkdtemp(made), nullptr);
    const std::string bin = made;
    for (const char *program : setup_case.programs) {
        const std::string path = bin + "/" + program;
        std::ofstream(path)
            << "#!/bin/sh\n"
            << (std::string(program) == "pkg-config"
                    ? "case \" $LCDRIVE_FOUND_MODULES \" in *\" $2 \"*) exit 0;; esac; exit 1\n"
                    : "exit 0\n");
        // Without the execute bit a search of PATH would not accept the file as a program.
        ASSERT_EQ(chmod(path.c_str(), 0755), 0);
    }
    ASSERT_EQ(symlink("/bin/bash", (bin + "/bash").c_str()), 0);
    // env -i drops the inherited environment, so the real PATH cannot leak in. The quotes keep a
    // list such as "sdl SDL_image" one value.
    const CommandResult result =
        run_command("env -i PATH='" + bin + "' LCDRIVE_FOUND_MODULES='" + setup_case.pkg_config_modules +
                    "' /bin/bash '" LCDRIVE_SOURCE_DIR "/scripts/setup'");
    // The output is already in result, so the folder can go before the checks.
    run_command("rm -rf '" + bin + "'");

    EXPECT_EQ(result.exit_status, setup_case.exit_status) << result.out << result.err;
    const std::string &said = setup_case.exit_status == 0 ? result.out : result.err;
    for (const char *name : setup_case.named)
        EXPECT_NE(said.find(name), std::string::npos) << name << " in\n" << said;
    EXPECT_EQ(result.out.find("Installing"), std::string::npos) << result.out;
    EXPECT_EQ(said.find("command not found"), std::string::npos) << said;
}

// With no pkg-config both modules count as missing, although the list still holds them. Case names
// become test names, so they must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Machines, SetupWithoutAptGet,
    ::testing::Values(SetupCase{"everything_there",
                                {"cmake", "c++", "make", "pkg-config"},
                                "sdl SDL_image",
                                0,
                                {"nothing is installed", "pkg-config finds sdl and SDL_image"}},
                      SetupCase{"no_SDL_image",
                                {"cmake", "c++", "make", "pkg-config"},
                                "sdl",
                                1,
                                {"installs nothing", "the pkg-config module SDL_image"}},
                      SetupCase{"no_pkg_config",
                                {"cmake", "c++", "make"},
                                "sdl SDL_image",
                                1,
                                {"the program pkg-config", "the pkg-config module sdl ",
                                 "the pkg-config module SDL_image"}},
                      SetupCase{"no_compiler_nor_cmake",
                                {"make", "pkg-config"},
                                "sdl SDL_image",
                                1,
                                {"the program cmake", "the program c++"}}),
    [](const ::testing::TestParamInfo<SetupCase> &info) { return std::string(info.param.name); });
}  // namespace
