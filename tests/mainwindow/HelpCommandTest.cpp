/*
 * Generates scripts that open the main window, run a help command and state what the help window
 * must then show. Two parameterized suites do this: one for lookups that succeed, one for lookups
 * that fail. Each table row supplies the commands and the expected texts, and the test body joins
 * them into one script for runScriptCase. The failure suite first damages the installed project
 * through the row's setup, which has to happen before the script opens any form.
 */
#include "ScriptRun.h"

#include "host/Tables.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using namespace corvane::testing;

// Each help command and the topic it shows.
struct HelpCommand {
    const char *name;
    const char *commands; // script lines on the main window
    const char *level;
    const char *title;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// HelpCommand; without it a failing case would print the parameter as raw bytes.
void PrintTo(const HelpCommand &param, std::ostream *os)
{
    *os << param.name;
}

class HelpCommandOpens : public ::testing::TestWithParam<HelpCommand> { };

TEST_P(HelpCommandOpens, ItsOwnTopic)
{
    InstalledProject project;
    // For CatalogPage the script presses boxCatalog.btnProperties1, then reads Level "Page 1" and
    // Title "System Components Catalog" inside TIP$BOOK. The checks after "in TIP$BOOK" refer to
    // the help window, so that line must come before them.
    runScriptCase(project, GetParam().name,
                  std::string("open :PROJECT:CORV&APP\n") + GetParam().commands +
                      "\nexpect shown TIP$BOOK\n"
                      "in TIP$BOOK\n"
                      "expect value Level \"" +
                      GetParam().level +
                      "\"\n"
                      "expect value Title \"" +
                      GetParam().title +
                      "\"\n"
                      "expect no-dialog\n");
}

// The rows for pages 2 to 4 choose the page's menu item first and only then press the button on
// that page. The names become test names, so they must be unique and hold only characters
// GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(
    Commands, HelpCommandOpens,
    ::testing::Values(
        HelpCommand{"MenuBarHelp", "menu \"&Help\"", "Overview", "About Corvane 1.0"},
        HelpCommand{"CatalogPage", "press boxCatalog.btnProperties1", "Page 1",
                    "System Components Catalog"},
        HelpCommand{"MethodsPage",
                    "menu \"Replace &Methods\"\npress boxMethodReplace.btnProperties1", "Page 2",
                    "Form UIObject Method Replacement"},
        HelpCommand{"PropertiesPage",
                    "menu \"Modify &Properties\"\npress boxObjPropChange.btnProperties1", "Page 3",
                    "Form UIObject Property Change"},
        HelpCommand{"ElementsPage", "menu \"&Language Elements\"\npress boxLangElements.btnProperties1",
                    "Page 4", "Language Elements"}),
    [](const auto &info) { return std::string(info.param.name); });

// A help lookup that fails: one stop box, then the help window on its first
// topic, or no help window when the form cannot be opened.
struct HelpFailure {
    const char *name;
    // Runs on the installed project before the script starts; it may delete, edit or replace the
    // project's files.
    Setup setup;
    const char *commands;
    const char *message;
    // The title the help window shows on its first topic; "": it is shown
    // on no topic; nullptr: no help window.
    const char *firstTitle;
};

void PrintTo(const HelpFailure &param, std::ostream *os)
{
    *os << param.name;
}

class HelpLookupFails : public ::testing::TestWithParam<HelpFailure> { };

TEST_P(HelpLookupFails, WithOneStopBox)
{
    InstalledProject project;
    GetParam().setup(project);
    // The stop box is expected directly after the commands, ahead of any check of the help window.
    // The message is put between the script's quotes as it stands.
    std::string script = std::string("open :PROJECT:CORV&APP\n") + GetParam().commands + "\n" +
        "expect dialog stop \"Current Operation Canceled\" \"" + GetParam().message + "\"\n";
    // The pointer is tested before it is dereferenced, because nullptr and "" mean different
    // outcomes. HelpTableEmpty has "" and expects TIP$BOOK shown with 0 rows in SYS_HELP;
    // HelpFormMissing has nullptr and expects TIP$BOOK closed while CORV&APP stays open.
    if (GetParam().firstTitle && !*GetParam().firstTitle)
        script += "expect shown TIP$BOOK\nin TIP$BOOK\nexpect rows SYS_HELP 0\n";
    else if (GetParam().firstTitle)
        script += std::string("expect shown TIP$BOOK\nin TIP$BOOK\n") + "expect value Title \"" +
            GetParam().firstTitle + "\"\n";
    else
        script += "expect closed TIP$BOOK\nexpect open CORV&APP\n";
    runScriptCase(project, GetParam().name, script + "expect no-dialog\n");
}

INSTANTIATE_TEST_SUITE_P(
    Failures, HelpLookupFails,
    ::testing::Values(
        HelpFailure{"TopicMissing", [](InstalledProject &p) { dropHelpTopic(p, "Methods", ""); },
                    "menu \"Replace &Methods\"\npress boxMethodReplace.btnProperties1",
                    "Couldn't locate relevant help topic.", "About Corvane 1.0"},
        HelpFailure{"TopicDiffersInCase",
                    [](InstalledProject &p) { dropHelpTopic(p, "Catalog", "catalog"); },
                    "press boxCatalog.btnProperties1", "Couldn't locate relevant help topic.",
                    "About Corvane 1.0"},
        HelpFailure{"HelpTableEmpty",
                    [](InstalledProject &p) {
                        // ASSERT_TRUE compiles here because the lambda returns void; when it
                        // fails, it leaves the lambda only and not the test body.
                        host::TCursor tc;
                        ASSERT_TRUE(tc.open(p.file("TIP$BOOK.DB")) && tc.empty());
                    },
                    "menu \"&Help\"", "Couldn't locate relevant help topic.", ""},
        HelpFailure{"FormWithoutTopicList",
                    [](InstalledProject &p) {
                        // Only the name in the form source changes, so the form still opens with
                        // its table intact; the row therefore expects a title and not an empty
                        // window.
                        editFile(p, "TIP$BOOK.FSL", "\"SYS_HELP\"", "\"SYS_TOPICS\"");
                    },
                    "menu \"&Help\"", "Couldn't attach pointer to :PROJECT:TIP$BOOK",
                    "About Corvane 1.0"},
        HelpFailure{"HelpFormMissing", [](InstalledProject &p) { deleteFile(p, "TIP$BOOK.FSL"); },
                    "menu \"&Help\"", "Couldn't open form :PROJECT:TIP$BOOK", nullptr},
        // Without its table the help form opens all the same, on no topic.
        HelpFailure{"HelpTableMissing", [](InstalledProject &p) { deleteFile(p, "TIP$BOOK.DB"); },
                    "press boxCatalog.btnProperties1", "Couldn't open pointer to :PROJECT:TIP$BOOK",
                    ""},
        HelpFailure{"HelpTableJunk", [](InstalledProject &p) { p.replaceByJunk("TIP$BOOK.DB"); },
                    "menu \"&Help\"", "Couldn't open pointer to :PROJECT:TIP$BOOK", ""}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace corvane
