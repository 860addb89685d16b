#include "TempDir.h"

#include "install/Install.h"
#include "mainwindow/RegisterModules.h"

#include "headless/ScriptRunner.h"

#include "host/Aliases.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace corvane::test {

namespace {

namespace fs = std::filesystem;

// One scenario of the language elements page: the project tables to spoil
// with a file that is not a table, and the driver script that runs on the
// main window from its page 4.
struct PageCase {
    std::string name;
    std::vector<std::string> junkTables;
    std::string script;

    friend void PrintTo(const PageCase &c, std::ostream *out) { *out << c.name; }
};

const std::string junkBytes = "not a table, but somebody's file\n";

class ElementsPage : public ::testing::TestWithParam<PageCase> {
protected:
    void SetUp() override
    {
        static const bool registered = [] {
            registerModules();
            return true;
        }();
        (void)registered;

        // The aliases are the test's alone: no configuration file of the user's.
        setenv("CORVANE_ALIASES", m_dir.file("aliases.ini").c_str(), 1);
        host::AliasConfig::instance().load();
        std::string error;
        ASSERT_TRUE(installProject(m_project.string(), false, error)) << error;
    }

    fs::path tableFile(const std::string &table) const { return m_project / (table + ".DB"); }

    corvane::testing::TempDir m_dir{"elements"};
    fs::path m_project = m_dir.file("project");
};

std::string bytes(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_P(ElementsPage, Script)
{
    const PageCase &c = GetParam();
    for (const std::string &table : c.junkTables)
        std::ofstream(tableFile(table), std::ios::binary) << junkBytes;

    host::headless::ScriptOptions options;
    options.scriptName = c.name;
    const host::headless::ScriptResult result = host::headless::runScript(
        "open :PROJECT:CORV&APP\n"
        "menu \"&Language Elements\"\n"
        "expect page 4\n" +
            c.script + "expect no-dialog\n",
        options);
    EXPECT_TRUE(result.ok) << result.failures << "\ntranscript:\n" << result.transcript;

    for (const std::string &table : c.junkTables)
        EXPECT_EQ(bytes(tableFile(table)), junkBytes) << table << " was changed";
}

// The ten action check boxes in the order in which the loop takes them, with
// their tables and action titles.
struct PageAction {
    std::string row;
    std::string box;
    std::string table;
    std::string title;
};
const PageAction actions[] = {
    {"Classes", "btnRTLClassesGet", "RTL$CLAS", "Getting Language Classes"},
    {"Classes", "btnRTLClassesReview", "RTL$CLAS", "Reviewing Language Classes"},
    {"Methods", "btnRTLMethodsGet", "RTL$METH", "Getting language Methods"},
    {"Methods", "btnRTLMethodsReview", "RTL$METH", "Reviewing Language Methods"},
    {"Constants", "btnRTLConstantsGet", "RTL$CONT", "Getting language Constants"},
    {"Constants", "btnRTLConstantsReview", "RTL$CONT", "Reviewing Language Constants"},
    {"UIClasses", "btnUIClassesGet", "RTL$UICL", "Getting UIObject Classes"},
    {"UIClasses", "btnUIClassesReview", "RTL$UICL", "Reviewing UIObject Classes"},
    {"Fonts", "btnSysFontsGet", "RTL$FONT", "Getting System Fonts"},
    {"Fonts", "btnSysFontsReview", "RTL$FONT", "Reviewing System Fonts"},
};

std::string lines(const std::string &verb, const std::vector<std::string> &objects)
{
    std::string text;
    for (const std::string &object : objects)
        text += verb + " " + object + "\n";
    return text;
}

std::vector<std::string> boxes(std::size_t from, std::size_t to)
{
    std::vector<std::string> names;
    for (std::size_t i = from; i < to; ++i)
        names.push_back(actions[i].box);
    return names;
}

std::string message(const std::string &text)
{
    return "expect value boxLangElements.fldCtlgMsg \"" + text + "\"\n";
}

std::string tableViews(std::size_t from, std::size_t to)
{
    std::string text;
    for (std::size_t i = from; i < to; ++i) {
        if (actions[i].box.ends_with("Review"))
            text += "expect tableview \":PROJECT:" + actions[i].table + "\"\n";
    }
    return text;
}

std::vector<std::string> reversed(std::vector<std::string> names)
{
    return {names.rbegin(), names.rend()};
}

// A Get that fails with the Gets and Reviews after it checked too: no dialog,
// its title stays in the message field, it and every later box stay checked,
// the earlier ones are done.
PageCase silentFailure(std::size_t get)
{
    return {"SilentFailureOf" + actions[get].row,
            {actions[get].table},
            lines("check", boxes(0, 10)) + "press boxLangElements.btnDoIt\n" + tableViews(0, get) +
                message(actions[get].title) + lines("expect unchecked", boxes(0, get)) +
                lines("expect checked", boxes(get, 10))};
}

std::vector<PageCase> pageCases()
{
    std::vector<PageCase> cases = {
        {"OpenShowsInstruction",
         {},
         message("Check desired actions and then click the Do_It! button.") +
             lines("expect unchecked", boxes(0, 10))},
        {"DoItWithNothingCheckedFinishesAtOnce",
         {},
         "press boxLangElements.btnDoIt\n" + message("Finished processing this run.")},
        // A row still being typed on another page is posted before the run.
        {"DoItPostsTheRowBeingTyped",
         {},
         "menu \"Replace &Methods\"\n"
         "row PRJ_METH \"Target Form=ORDERS\" \"Target Object=btnOk\" \"Source Form=LIB\" "
         "\"Source Object=btnOk\" \"Source Method=pushButton\"\n"
         "menu \"&Language Elements\"\n"
         "expect edit\n"
         "press boxLangElements.btnDoIt\n"
         "expect no-edit\n"
         "expect records :PROJECT:PRJ$METH 1\n"
         "expect record :PROJECT:PRJ$METH 1 \"Target Form=ORDERS\" \"Source Method=pushButton\"\n" +
             message("Finished processing this run.")},
        // Checked from the last box back to the first, the right group first.
        {"AllTenRunInTheirFixedOrder",
         {},
         lines("check", reversed(boxes(0, 10))) + "press boxLangElements.btnDoIt\n" + tableViews(0, 10) +
             message("Finished processing this run.") + lines("expect unchecked", boxes(0, 10))},
        // The Review of a row runs before the Get of the next one: with the
        // constants table spoiled, the classes and methods views have shown.
        {"RowByRowEachGetBeforeItsReview",
         {"RTL$CONT"},
         lines("check", reversed(boxes(0, 10))) + "press boxLangElements.btnDoIt\n" + tableViews(0, 4) +
             message("Getting language Constants") + lines("expect unchecked", boxes(0, 4)) +
             lines("expect checked", boxes(4, 10))},
        // The table has never been made: its Review shows the one just written.
        {"GetWithReviewInOneRow",
         {},
         "check btnUIClassesReview\ncheck btnUIClassesGet\npress boxLangElements.btnDoIt\n" + tableViews(6, 8) +
             message("Finished processing this run.") +
             lines("expect unchecked", {"btnUIClassesGet", "btnUIClassesReview"})},
        {"ClassesFailureShowsTheStopMessage",
         {"RTL$CLAS"},
         lines("check", {"btnRTLClassesGet", "btnRTLClassesReview", "btnSysFontsGet"}) +
             "press boxLangElements.btnDoIt\n"
             "expect dialog stop \"Getting Language Classes Canceled\" "
             "\"Couldn't create Language Classes table.\"\n" +
             message("Getting Language Classes") +
             lines("expect checked", {"btnRTLClassesGet", "btnRTLClassesReview", "btnSysFontsGet"})},
        // Methods fail with the constants boxes checked: no dialog, the
        // classes boxes already done.
        {"MethodsFailWithConstantsChecked",
         {"RTL$METH"},
         lines("check", {"btnRTLConstantsReview", "btnRTLConstantsGet", "btnRTLMethodsGet",
                         "btnRTLClassesGet", "btnRTLClassesReview"}) +
             "press boxLangElements.btnDoIt\n" + tableViews(0, 2) + message("Getting language Methods") +
             lines("expect unchecked", {"btnRTLClassesGet", "btnRTLClassesReview"}) +
             lines("expect checked", {"btnRTLMethodsGet", "btnRTLConstantsGet", "btnRTLConstantsReview"})},
        {"ReviewOfATableNeverMade",
         {},
         lines("check", {"btnUIClassesGet", "btnRTLConstantsReview"}) + "press boxLangElements.btnDoIt\n"
         "expect dialog stop \"Reviewing Language Constants Canceled\" "
         "\"Couldn't find table :PROJECT:RTL$CONT. Use Components Catalog to create it.\"\n" +
             message("Reviewing Language Constants") +
             lines("expect checked", {"btnRTLConstantsReview", "btnUIClassesGet"})},
        // After a failure Do_it! resumes with the box that failed.
        {"DoItAgainResumesWithTheFailedBox",
         {},
         lines("check", {"btnRTLClassesReview", "btnSysFontsGet"}) + "press boxLangElements.btnDoIt\n"
         "expect dialog stop \"Reviewing Language Classes Canceled\" "
         "\"Couldn't find table :PROJECT:RTL$CLAS. Use Components Catalog to create it.\"\n"
         "check btnRTLClassesGet\npress boxLangElements.btnDoIt\n" + tableViews(0, 2) +
             message("Finished processing this run.") +
             lines("expect unchecked", {"btnRTLClassesGet", "btnRTLClassesReview", "btnSysFontsGet"})},
    };
    for (std::size_t get : {2u, 4u, 6u, 8u})
        cases.push_back(silentFailure(get));
    return cases;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ElementsPage, ::testing::ValuesIn(pageCases()),
    [](const ::testing::TestParamInfo<PageCase> &info) { return info.param.name; });

} // namespace

} // namespace corvane::test
