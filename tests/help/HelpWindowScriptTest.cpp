/*
 * Runs six driver scripts, each as a test of its own with its own InstalledProject; the parameter
 * is both the script's name and its file name without the extension.
 */
#include "ScriptRun.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using namespace corvane::testing;

class HelpWindowScript : public ::testing::TestWithParam<const char *> { };

TEST_P(HelpWindowScript, Passes)
{
    InstalledProject project;
    const std::string file = std::string(CORVANE_SCRIPTS_DIR) + "/" + GetParam() + ".corv";
    runScriptCase(project, GetParam(), readText(file));
}

INSTANTIATE_TEST_SUITE_P(Window, HelpWindowScript,
                         ::testing::Values("placement", "return-menu", "return-button",
                                           "first-topic", "menu-per-window", "topic-list"),
                         [](const auto &info) {
                             std::string name = info.param;
                             // Test names may not hold hyphens, so "return-menu" becomes
                             // "returnmenu".
                             std::erase(name, '-');
                             return name;
                         });

} // namespace
} // namespace corvane
