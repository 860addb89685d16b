/*
 * Runs installCommand inside the test process with lists of arguments and compares the status it
 * returns. The cases expect 0 for an install, 2 for arguments that do not fit together, and 1 when
 * they fit but the source directory does not exist. Each case also looks for the main form in the
 * fresh directory, so a refused command must leave no form there.
 */
#include "Program.h"

#include "ProjectFixture.h"

#include "host/Aliases.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace corvane {
namespace {

using testing::InstalledProject;

struct Command {
    const char *name;
    std::vector<std::string> args; // after "install"; "@" stands for a fresh directory
    int status;
};

void PrintTo(const Command &command, std::ostream *os)
{
    *os << command.name;
}

class InstallCommand : public ::testing::TestWithParam<Command> { };

TEST_P(InstallCommand, ExitStatus)
{
    InstalledProject project;
    const std::string fresh = project.scratch() + "/fresh";
    std::vector<std::string> args = GetParam().args;
    // Both marks of TwoDirectories become the same path, so two directories are refused even when
    // they are equal.
    for (std::string &arg : args)
        if (arg == "@")
            arg = fresh;
    EXPECT_EQ(installCommand(args), GetParam().status);
    EXPECT_EQ(std::filesystem::exists(fresh + "/CORV&APP.FSL"), GetParam().status == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, InstallCommand,
    ::testing::Values(Command{"Directory", {"@"}, 0},
                      Command{"ReplacingRequests", {"--replace-requests", "@"}, 0},
                      Command{"NoDirectory", {}, 2}, Command{"TwoDirectories", {"@", "@"}, 2},
                      Command{"UnknownOption", {"--force", "@"}, 2},
                      Command{"SourceWithoutAlias", {"--from", "/nonexistent", "@"}, 2},
                      Command{"SourceMissing", {"--from", "/nonexistent", "--alias", "X", "@"}, 1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(InstallCommand, WritesTheAliasOfTheNewDirectory)
{
    InstalledProject project;
    const std::string fresh = project.scratch() + "/fresh";
    ASSERT_EQ(installCommand({fresh}), 0);
    // The alias is stored as the canonical path with a closing slash, which canonical() itself
    // does not give.
    EXPECT_EQ(host::getAliasPath("PROJECT"), std::filesystem::canonical(fresh).string() + "/");
}

} // namespace
} // namespace corvane
