/*
 * Runs scripts against the main window of an installed project, both as delivered and after its
 * files have been changed. Script files cover start-up, the shell, the table routines and the
 * demo, each preceded by a setup step. Further tests build their scripts in code to check how
 * damaged or absent tables are reported, where a request table or the master table is affected.
 * The read-only tests call the script runner directly, because there the script has to fail, and
 * then open the tables to see that nothing was written.
 */
#include "ScriptRun.h"

#include "install/Install.h"

#include "headless/ScriptRunner.h"
#include "host/Strings.h"
#include "host/Tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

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

// Passes calls setup for every row without testing it, so rows that need no change to the project
// name this function instead of leaving the member empty.
void noSetup(InstalledProject &)
{
}

class MainWindowScript : public ::testing::TestWithParam<ScriptCase> { };

TEST_P(MainWindowScript, Passes)
{
    InstalledProject project;
    GetParam().setup(project);
    // The directory comes from a macro set by the build, so the scripts are read from there and
    // not from the installed project.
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
                                     // The copy has to come before the deletion, since the .FSL
                                     // file is the source of the .FDL file. Afterwards the
                                     // directory holds the form under the .FDL name only.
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
                      ScriptCase{"HostMenu", "host-menu.corv", noSetup},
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
                                     // This leaves the script one RTL$ table with real table
                                     // content, borrowed from PRJ$EXCL, and one file that exists
                                     // but cannot be read as a table.
                                     copyFile(p, "PRJ$EXCL.DB", "RTL$UICL.DB");
                                     p.replaceByJunk("RTL$FONT.DB");
                                 }},
                      ScriptCase{"AliasesReviewMissing", "aliases-review-missing.corv", noSetup}),
    [](const auto &info) { return std::string(info.param.name); });

// The demo application of scripts/run, laid out beside the project.
void installDemo(InstalledProject &project)
{
    // Each directory keeps its lower-case name on disk while the install gets the name in
    // capitals: demo/orders goes to orders below the scratch directory, with ORDERS as its name. A
    // failed install ends the function at once and prints the error text.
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

// A request table deleted or replaced by junk: the main window opens all the
// same, its frame shows no rows and the host refuses typing into it; the
// page's Empty button and its routine report the table as they do for a
// table they cannot use, and nothing writes the table anew.
struct RequestPage {
    const char *name;
    const char *table;     // in the project directory, without ".DB"
    // Must be "" and not nullptr for page 1, because the test reads its first character to decide
    // whether a menu line is needed.
    const char *page;      // the menu choice that shows the page; "" for page 1
    // Held in full, with its page, as the host error quotes it; the script lines use the part
    // after the first dot.
    const char *frame;     // its path in the main form
    const char *field;     // a field the frame shows
    const char *emptyButton;
    const char *routine;   // the script lines that run the page's routine
    const char *caption;   // of the routine's stop box
};

// The two kinds differ in the messages expected: a missing file gives "no such table" and
// "Couldn't find table", a junk file "not a table file" and "Couldn't open table".
enum class Breakage { Missing, Junk };

void PrintTo(const RequestPage &param, std::ostream *os)
{
    *os << param.name;
}

void PrintTo(Breakage breakage, std::ostream *os)
{
    *os << (breakage == Breakage::Junk ? "junk" : "missing");
}

class MainWindowWithBrokenRequestTable
    : public ::testing::TestWithParam<std::tuple<RequestPage, Breakage>> { };

TEST_P(MainWindowWithBrokenRequestTable, ReportsItWhereItIsUsed)
{
    const auto &[page, breakage] = GetParam();
    const bool junk = breakage == Breakage::Junk;
    // For PRJ$EXCL this gives the file name PRJ$EXCL.DB, used on disk, and the alias path
    // :PROJECT:PRJ$EXCL, which the stop boxes quote.
    const std::string file = std::string(page.table) + ".DB";
    const std::string table = std::string(":PROJECT:") + page.table;
    InstalledProject project;
    if (junk)
        project.replaceByJunk(file);
    else
        deleteFile(project, file);
    // Read after the replacement, so it holds the junk bytes themselves; the comparison at the end
    // then shows whether the run wrote to the file. For a deleted table it stays empty and is not
    // used.
    const std::string before = junk ? readText(project.file(file)) : "";
    // Scripts name it without its page: "#" begins a comment there.
    const std::string frame = std::string(page.frame).substr(std::string(page.frame).find('.') + 1);
    // The quotes around the path carry a backslash because the whole text goes inside a quoted
    // script string. The path keeps its page here, so Exclusions reads
    // "#Page1.boxCatalog.SYS_EXCL", whereas the script lines call the same frame
    // boxCatalog.SYS_EXCL.
    const std::string hostError = "\\\"" + std::string(page.frame) + "\\\": table " + page.table +
        " cannot be shown: " + project.file(file) + ": " +
        (junk ? "not a table file" : "no such table");
    std::string script = "open :PROJECT:CORV&APP\n"
                         "expect shown CORV&APP\n"
                         "expect no-dialog\n";
    // Page 1 needs no menu choice, so its empty string adds no line.
    if (*page.page)
        script += std::string("menu \"") + page.page + "\"\n";
    // Each expected dialog follows the line that raises it: typing a row gives the host error, the
    // Empty button gives a stop box worded by the breakage, and the routine gives "Couldn't open
    // pointer to" for both kinds. The last line checks that no further box is left.
    script += "expect rows " + frame + " 0\n" +
        "row " + frame + " \"" + page.field + "=ORDERS\"\n" +
        "expect dialog error \"Host Error\" \"" + hostError + "\"\n" +
        "expect no-edit\n" +
        "press " + page.emptyButton + "\n" +
        "expect dialog stop \"Current Operation Canceled\" \"" +
        (junk ? "Couldn't open table " : "Couldn't find table ") + table + "\"\n" +
        page.routine + "\n" +
        "expect dialog stop \"" + page.caption + "\" \"Couldn't open pointer to " + table + "\"\n" +
        "expect no-dialog\n";
    runScriptCase(project, page.name, script);
    // A successful script is not enough, as a routine could still have created or overwritten the
    // file on the way; so the disk is checked too.
    if (junk)
        EXPECT_EQ(readText(project.file(file)), before);
    else
        EXPECT_FALSE(std::filesystem::exists(project.file(file)));
}

// Combine pairs each of the three pages with both breakages, which makes six cases. Only the
// Exclusions routine has to tick a check box before its button is pressed, and its stop box has a
// caption of its own.
INSTANTIATE_TEST_SUITE_P(
    RequestTables, MainWindowWithBrokenRequestTable,
    ::testing::Combine(
        ::testing::Values(
            RequestPage{"Exclusions", "PRJ$EXCL", "", "#Page1.boxCatalog.SYS_EXCL",
                        "Aliases to Exclude", "boxCatalog.btnProperties",
                        "check boxCatalog.btnAliasesGet\npress boxCatalog.btnDoIt",
                        "Getting Aliases Canceled"},
            RequestPage{"Methods", "PRJ$METH", "Replace &Methods",
                        "#Page2.boxMethodReplace.PRJ_METH", "Source Form",
                        "boxMethodReplace.btnEmpty", "press boxMethodReplace.btnDoIt",
                        "Current Operation Canceled"},
            RequestPage{"Properties", "PRJ$PROP", "Modify &Properties",
                        "#Page3.boxObjPropChange.PRJ_PROP", "Target Form",
                        "boxObjPropChange.btnProperties", "press boxObjPropChange.btnDoIt",
                        "Current Operation Canceled"}),
        ::testing::Values(Breakage::Missing, Breakage::Junk)),
    [](const auto &info) {
        // The suffix keeps the names unique, as every page occurs twice: ExclusionsMissing and
        // ExclusionsJunk, for example.
        return std::string(std::get<0>(info.param).name) +
            (std::get<1>(info.param) == Breakage::Junk ? "Junk" : "Missing");
    });

// Without the master table the main window opens on no master record: the
// request frames show nothing and refuse typing, and the pages' routines,
// which read the request tables themselves, still work.
TEST(MainWindowWithoutMasterTable, OpensAndRefusesTypingIntoTheRequestFrames)
{
    InstalledProject project;
    // PRJ$EXCL itself stays intact. The error expected below still names it, as the table that
    // cannot be shown, and gives PRJ$DMMY as the reason.
    deleteFile(project, "PRJ$DMMY.DB");
    runScriptCase(project, "MasterMissing",
                  "open :PROJECT:CORV&APP\n"
                  "expect shown CORV&APP\n"
                  "expect value Dummy_Key \"\"\n"
                  "expect rows SYS_EXCL 0\n"
                  "row SYS_EXCL \"Aliases to Exclude=ORDERS\"\n"
                  "expect dialog error \"Host Error\" \"\\\"#Page1.boxCatalog.SYS_EXCL\\\": table "
                  "PRJ$EXCL cannot be shown: master table PRJ$DMMY: " +
                      project.file("PRJ$DMMY.DB") +
                      ": no such table\"\n"
                      "press boxCatalog.btnProperties\n"
                      "menu \"Replace &Methods\"\n"
                      "press boxMethodReplace.btnDoIt\n"
                      "expect no-dialog\n");
}

struct ReadOnlyCase {
    const char *name;
    const char *script; // after the main form is open
    // The full path with its page, as it appears in the failure text, even where the script uses a
    // shorter name such as Dummy_Key.
    const char *refused; // the object the failure names
};

void PrintTo(const ReadOnlyCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReadOnlyField : public ::testing::TestWithParam<ReadOnlyCase> { };

// What a user types into a read-only field is refused like any action the
// host refuses: the script fails there, naming the field, and the value
// and the table behind it stay as they were.
TEST_P(ReadOnlyField, RefusesTheUsersTyping)
{
    InstalledProject project;
    // The script is run here without runScriptCase, because the test needs the result object of a
    // script that fails; so the modules are registered and the options filled in by hand.
    registerSystemModules();
    host::headless::ScriptOptions options;
    options.baseDirectory = project.dir();
    options.scriptName = GetParam().name;
    const host::headless::ScriptResult result =
        host::headless::runScript(std::string("open :PROJECT:CORV&APP\n") + GetParam().script, options);
    EXPECT_FALSE(result.ok) << result.transcript;
    // The search text takes in the closing quote after the path, so for DummyKey it is
    // #Page1.boxCatalog.Dummy_Key" is read-only. A failure for some other reason, or on an object
    // whose name merely begins the same way, does not match.
    EXPECT_NE(result.failures.find(std::string(GetParam().refused) + "\" is read-only"),
              std::string::npos)
        << result.failures;

    host::TCursor master;
    ASSERT_TRUE(master.open(project.file("PRJ$DMMY.DB")));
    // The count is asserted before the value is read, so that the value belongs to the one record
    // there is. Typing "2" or "" must leave it at "1".
    ASSERT_EQ(master.nRecords(), 1);
    EXPECT_EQ(master.fieldValue("Dummy Key"), "1");
    host::TCursor help;
    ASSERT_TRUE(help.open(project.file("TIP$BOOK.DB")));
    // A typed topic row that got through as a new record would raise this count to six.
    EXPECT_EQ(help.nRecords(), 5);
}

// The help topic rows first press the button that opens the help window and switch to it with "in
// TIP$BOOK"; the other rows type straight into the main form.
INSTANTIATE_TEST_SUITE_P(
    Fields, ReadOnlyField,
    ::testing::Values(
        ReadOnlyCase{"DummyKey", "type Dummy_Key \"2\"\n", "#Page1.boxCatalog.Dummy_Key"},
        ReadOnlyCase{"DummyKeyEmptied", "type Dummy_Key \"\"\n", "#Page1.boxCatalog.Dummy_Key"},
        ReadOnlyCase{"Messages", "type boxCatalog.fldCtlgMsg \"typed\"\n",
                     "#Page1.boxCatalog.fldCtlgMsg"},
        ReadOnlyCase{"HelpTopicRow",
                     "press boxCatalog.btnProperties1\nin TIP$BOOK\nrow SYS_HELP \"Level=Typed\"\n",
                     "#Page1.boxData.SYS_HELP.Level"},
        ReadOnlyCase{"HelpTopicTitle", "press boxCatalog.btnProperties1\nin TIP$BOOK\ntype Title \"x\"\n",
                     "#Page1.boxData.SYS_HELP.Title"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace corvane
