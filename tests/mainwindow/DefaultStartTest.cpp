/*
 * Starts the real program without a script and compares what it prints and how it ends. Each case
 * first prepares an installed project and returns the arguments to use, then the program runs in a
 * shell with the display variables removed. A form that opens prints nothing and ends with 0; a
 * missing alias or a missing form prints one setup dialog and ends with 1.
 */
#include "ProjectFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <memory>

#include <sys/wait.h>

namespace corvane {
namespace {

using testing::InstalledProject;

// Runs the program with the arguments and without a display, so that the
// form opens on the headless desktop; its standard output and status.
std::string runProgram(const std::string &arguments, int &status)
{
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                                std::string(CORVANE_PROGRAM) + " " + arguments;
    // The deleter closes the pipe if appending to the text throws.
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string out;
    std::array<char, 4096> buffer;
    // The buffer has no closing zero, so the count from fread says how much to append; a count of
    // 0 ends the loop.
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get()))
        out.append(buffer.data(), n);
    // release() takes the pipe from its owner, so that it is closed once, here, where the status
    // can be kept.
    status = ::pclose(pipe.release());
    return out;
}

struct Start {
    const char *name;
    // A function, because the scratch path is not known until the test has made its project.
    std::function<std::string(InstalledProject &)> arguments; // prepares and names them
    const char *shown; // the transcript, "" when the window just opens
    int status;        // 1 when the form did not open
};

void PrintTo(const Start &start, std::ostream *os)
{
    *os << start.name;
}

class DefaultStart : public ::testing::TestWithParam<Start> { };

TEST_P(DefaultStart, OpensTheMainFormOrSaysWhatToSetUp)
{
    InstalledProject project;
    const std::string arguments = GetParam().arguments(project);
    int status = -1;
    const std::string out = runProgram(arguments, status);
    // pclose gives a wait status, not the exit code: an exit with 1 arrives as 256 on Linux and
    // has to be unpacked.
    EXPECT_EQ(WEXITSTATUS(status), GetParam().status) << out;
    EXPECT_EQ(out, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Program, DefaultStart,
    ::testing::Values(
        Start{"ProjectInstalled", [](InstalledProject &) { return std::string(); }, "", 0},
        Start{"NoProjectAlias",
              [](InstalledProject &p) {
                  // The project files stay installed, so the missing alias alone brings up the
                  // dialog.
                  p.forgetAliases();
                  return std::string();
              },
              "dialog info \"Setup\" \"An Alias called 'PROJECT' which must point to the "
              "directory containing the Corvane files must be defined before using this "
              "application.\" -> \"OK\"\n",
              1},
        Start{"ProjectWithoutMainForm",
              [](InstalledProject &p) { return "--alias 'PROJECT=" + p.scratch() + "'"; },
              "dialog info \"Setup\" \"The Corvane files must be placed in the directory "
              "pointed to by the Alias 'PROJECT' \" -> \"OK\"\n",
              1}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace corvane
