#include "ScriptRun.h"

#include "install/Install.h"

#include "headless/ScriptRunner.h"
#include "host/Strings.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using namespace corvane::testing;

struct ScriptCase {
    const char *name;
    const char *script; // a file of scripts/
    Setup setup;
};

void PrintTo(const ScriptCase &param, std::ostream *os)
{
    *os << param.name;
}

void noSetup(InstalledProject &)
{
}

class MainWindowScript : public ::testing::TestWithParam<ScriptCase> { };

TEST_P(MainWindowScript, Passes)
{
    InstalledProject project;
    GetParam().setup(project);
    const std::string file = std::string(CORVANE_SCRIPTS_DIR) + "/" + GetParam().script;
    runScriptCase(project, GetParam().script, readText(file));
}

INSTANTIATE_TEST_SUITE_P(
    StartUp, MainWindowScript,
    ::testing::Values(ScriptCase{"NoAlias", "startup-no-alias.corv",
                                 [](InstalledProject &p) { p.forgetAliases(); }},
                      ScriptCase{"AliasDirectoryWithoutForm", "startup-no-form-file.corv",
                                 [](InstalledProject &p) { p.pointProjectAt(p.scratch()); }},
                      ScriptCase{"OnlyDeliveredForm", "startup-only-fdl.corv",
                                 [](InstalledProject &p) {
                                     copyFile(p, "CORV&APP.FSL", "CORV&APP.FDL");
                                     deleteFile(p, "CORV&APP.FSL");
                                 }},
                      ScriptCase{"OnlyFormWithSource", "startup-opens.corv", noSetup}),
    [](const auto &info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Shell, MainWindowScript,
    ::testing::Values(ScriptCase{"Placement", "placement.corv", noSetup},
                      ScriptCase{"Pages", "pages.corv", noSetup},
                      ScriptCase{"Speedbar", "speedbar.corv", noSetup},
                      ScriptCase{"ParadoxMenu", "paradox-menu.corv", noSetup},
                      ScriptCase{"Quit", "quit.corv", noSetup},
                      ScriptCase{"CloseWindow", "close-window.corv", noSetup},
                      ScriptCase{"HostMenuChoice", "host-menu-choice.corv", noSetup},
                      ScriptCase{"HelpKeepsEdit", "help-keeps-edit.corv", noSetup}),
    [](const auto &info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    TableRoutines, MainWindowScript,
    ::testing::Values(ScriptCase{"CaptionBeforeAndAfterActions", "msgcanceled-caption.corv",
                                 [](InstalledProject &p) { dropHelpTopic(p, "Catalog", ""); }},
                      ScriptCase{"EmptyButtons", "empty-buttons.corv", noSetup},
                      ScriptCase{"ReviewTable", "review-table.corv",
                                 [](InstalledProject &p) {
                                     copyFile(p, "PRJ$EXCL.DB", "RTL$UICL.DB");
                                     p.replaceByJunk("RTL$FONT.DB");
                                 }},
                      ScriptCase{"AliasesReviewMissing", "aliases-review-missing.corv", noSetup}),
    [](const auto &info) { return std::string(info.param.name); });

// The demo application of scripts/run, laid out beside the project.
void installDemo(InstalledProject &project)
{
    for (const char *app : {"orders", "stock"}) {
        std::string error;
        ASSERT_TRUE(installDirectory(std::string(CORVANE_SOURCE_DIR) + "/demo/" + app,
                                     project.scratch() + "/" + app, host::upper(app), false, error))
            << error;
    }
}

INSTANTIATE_TEST_SUITE_P(Demo, MainWindowScript,
                         ::testing::Values(ScriptCase{"DemoWorkspace", "demo-workspace.corv",
                                                      installDemo}),
                         [](const auto &info) { return std::string(info.param.name); });

// The main form shows its request tables, so the host refuses to open it
// while one of them is missing or not a table, and says which.
struct BrokenRequestTable {
    const char *name;
    const char *file;
    bool junk; // else deleted
    const char *reason;
};

void PrintTo(const BrokenRequestTable &param, std::ostream *os)
{
    *os << param.name;
}

class MainWindowRefusesToOpen : public ::testing::TestWithParam<BrokenRequestTable> { };

TEST_P(MainWindowRefusesToOpen, NamingTheTable)
{
    InstalledProject project;
    if (GetParam().junk)
        project.replaceByJunk(GetParam().file);
    else
        deleteFile(project, GetParam().file);
    registerSystemModules();
    host::headless::ScriptOptions options;
    options.baseDirectory = project.dir();
    const auto result = host::headless::runScript("open :PROJECT:CORV&APP\n", options);
    EXPECT_FALSE(result.ok);
    const std::string reason = project.file(GetParam().file) + ": " + GetParam().reason;
    EXPECT_NE(result.failures.find(reason), std::string::npos) << result.failures;
}

INSTANTIATE_TEST_SUITE_P(
    RequestTables, MainWindowRefusesToOpen,
    ::testing::Values(BrokenRequestTable{"MasterMissing", "PRJ$DMMY.DB", false, "no such table"},
                      BrokenRequestTable{"MethodsMissing", "PRJ$METH.DB", false, "no such table"},
                      BrokenRequestTable{"ExclusionsJunk", "PRJ$EXCL.DB", true, "not a table file"},
                      BrokenRequestTable{"PropertiesJunk", "PRJ$PROP.DB", true,
                                         "not a table file"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace corvane
