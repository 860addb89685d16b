/*
 * Runs small text scripts against prepared forms without a display and checks the outcome. Each
 * script opens forms, presses, types and chooses from menus, and its "expect" lines state what
 * must be seen; the run returns whether it passed, the failures and a transcript. One
 * parameterized test runs the table of cases, some of which expect a certain failure instead of a
 * pass. The fixture prepares the directory first, then a case may damage or replace its tables,
 * and only then does the script start.
 */
#include "ScriptFixture.h"

#include "tables/TableFileCache.h"

#include "host/HostError.h"
#include "host/Tables.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace host::test {

namespace {

// A new file renamed over the table, as a copy would, once the process has
// let go of the table.
void writeJunk(const std::string &path)
{
    // The release must come before the rename, so that the process does not go on using the table
    // it had open. The assertion leaves only this function, which has to return void for that; the
    // calling test goes on with a recorded failure.
    const Result<> released = tables::TableFileCache::instance().release(path);
    ASSERT_TRUE(released) << released.reason();
    // The stream is a temporary that is closed at the end of this statement, so the text is
    // completely on disk before the rename.
    std::ofstream(path + ".junk", std::ios::trunc) << "this is not a table\n";
    std::filesystem::rename(path + ".junk", path);
}

// An aggregate with defaults, so most cases give only a name and a script. The members are filled
// in order: a case that needs arrange also has to write out failure, transcript, module and trace
// before it.
struct ScriptCase {
    const char *name;
    // One command per line. Failures refer to these lines by number, counted from 1, so adding a
    // line at the top changes the "script:2:" a case expects.
    const char *script;
    // Empty: the script must pass. Otherwise its failures must contain this.
    const char *failure = "";
    // Lines the transcript must hold, in this order.
    std::vector<const char *> transcript = {};
    // Selects what the fixture prepares; a second module provides the form that refuses to open.
    const char *module = "EVENTTEST";
    // Asks the run to put changes of values and colors into the transcript, as lines that start
    // with "trace".
    bool trace = false;
    // Changes the prepared directory before the run.
    void (*arrange)(const std::string &dir) = nullptr;
};

// GoogleTest finds this by the argument's namespace and prints the case's name in its messages;
// without it the struct would be shown as raw bytes.
void PrintTo(const ScriptCase &c, std::ostream *out)
{
    *out << c.name;
}

// The parameter comes through WithParamInterface because the fixture is already a test class and
// must not inherit that base twice.
class EventScript : public ScriptFixture, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(EventScript, Runs)
{
    const ScriptCase &c = GetParam();
    // Has to run before arrange, which removes or replaces tables that this call puts in the
    // directory.
    prepare(c.module);
    if (c.arrange)
        c.arrange(m_dir.path());
    // The result is kept and not asserted at once, because a failing script can be the expected
    // outcome.
    const headless::ScriptResult result = run(c.script, c.trace);
    if (std::string(c.failure).empty()) {
        EXPECT_TRUE(result.ok) << result.failures << "--- transcript\n" << result.transcript;
    } else {
        EXPECT_FALSE(result.ok) << result.transcript;
        // Only a part of the failures has to match, so a case can leave out the rest of a message
        // or further failures that follow.
        EXPECT_NE(result.failures.find(c.failure), std::string::npos) << result.failures;
    }
    // The position of the last match. Each search starts from there, so the listed lines must
    // appear in this order, while other lines may stand between them.
    std::size_t at = 0;
    for (const char *line : c.transcript) {
        // The line end is part of the search, so a listed text must reach the end of its
        // transcript line: "-> \"No\"" does not match a line that goes on after it.
        const std::size_t found = result.transcript.find(std::string(line) + "\n", at);
        EXPECT_NE(found, std::string::npos) << "transcript lacks, in order: " << line << "\n"
                                            << result.transcript;
        // A missing line leaves the position alone, so the lines after it are still looked for and
        // each missing one is reported.
        if (found != std::string::npos)
            at = found;
    }
}

// Dialogs and answers are both accounted for: a dialog that no line expects fails the script, and
// so does an answer that is never used. A typed row stays in edit mode until it is posted by
// leaving it, by closing the form or by the form's own button. In
// "TypedRowWaitsForEndEditAndGetsTheLink" the table has 2 records until btnPost is pressed, then
// 3, and the new one has "Order No=A1" from the current master although only Item and Qty were
// typed. ${DIR} stands for the test directory.
const ScriptCase cases[] = {
    {"OpenRunsFormThenObjectsThenArriveAndSetFocus",
     "open EVENTS\n"
     "expect value fldLog \"open,pre:#Page1.boxMain.fldMsg,fldMsg:open,pre:#Page2.boxSecond.fldMsg,arrive,setFocus\"\n"
     "expect value boxMain.fldMsg \"Ready\"\n"
     "expect page 1\n"
     "expect shown EVENTS\n"
     "expect position EVENTS 720 720 8100 4500\n"},
    {"PrefilterComesBeforeTheTargetsHandler",
     "open EVENTS\n"
     "enter Item\n"
     "expect value fldLog \"open,pre:#Page1.boxMain.fldMsg,fldMsg:open,pre:#Page2.boxSecond.fldMsg,arrive,setFocus,pre-arrive:Item,Item:arrive\"\n"
     "expect value boxMain.fldMsg \"Type an item.\"\n"
     "leave Item\n"
     "expect value boxMain.fldMsg \"Ready\"\n"},
    {"DisableDefaultInOpenKeepsTheFormClosedAndItsCloseRuns",
     "open EVENTS\n"
     "expect dialog info \"Setup\" \"This form refuses to open.\"\n"
     "expect dialog info \"Closing\" \"Close ran.\"\n"
     "expect no-dialog\n"
     "expect closed EVENTS\n"
     "expect menu \"&File\" \"&Window\" \"&Help\"\n"
     "expect speedbar shown\n",
     "", {}, "EVENTREFUSE"},
    {"FormMenuReplacesTheHostsWhileActive",
     "expect menu \"&File\" \"&Window\" \"&Help\"\n"
     "open EVENTS\n"
     "expect menu \"&Pages\" \"&Ask\" \"&Host Menu\" \"&Quit\"\n"
     "expect speedbar hidden\n"
     "menu \"Page &2\"\n"
     "expect page 2\n"
     "menu \"&Host Menu\"\n"
     "expect menu \"&File\" \"&Window\" \"&Help\"\n"
     "expect speedbar shown\n"
     "menu \"&Close\"\n"
     "expect dialog info \"Closing\" \"Close ran.\"\n"
     "expect closed EVENTS\n"},
    {"MenuEntryNotOnTheBarFails",
     "open EVENTS\n"
     "menu \"Page &3\"\n",
     "script:2: the menu bar has no entry \"Page &3\""},
    {"QuestionTakesTheScriptedAnswer",
     "open EVENTS\n"
     "answer \"No\"\n"
     "press btnAsk\n"
     "expect dialog question \"Question\" \"Go on?\"\n"
     "expect value boxMain.fldMsg \"No\"\n",
     "", {"dialog question \"Question\" \"Go on?\" -> \"No\""}},
    {"QuestionWithoutAnswerIsCanceledAndFails",
     "open EVENTS\n"
     "press btnAsk\n"
     "expect value boxMain.fldMsg \"Cancel\"\n",
     "script:2: question \"Question\" \"Go on?\" had no answer; answered \"Cancel\"",
     {"dialog question \"Question\" \"Go on?\" -> \"Cancel\""}},
    {"UnexpectedDialogFailsWithItsCaption",
     "open EVENTS\n"
     "answer \"Yes\"\n"
     "menu \"&Ask\"\n",
     "dialog question \"Question\" \"Go on?\" (shown at line 3) was not expected"},
    {"WrongDialogNamesWhatWasShown",
     "open EVENTS\n"
     "answer \"Yes\"\n"
     "press btnAsk\n"
     "expect dialog stop \"Question\" \"Go on?\"\n",
     "script:4: expected dialog stop \"Question\" \"Go on?\"; saw dialog question \"Question\" \"Go on?\""},
    {"UnusedAnswerFails",
     "open EVENTS\n"
     "answer \"Yes\"\n",
     "answer \"Yes\" was not used"},
    {"UncaughtHostErrorIsShownAndEndsTheHandler",
     "open EVENTS\n"
     "press btnFail\n"
     "expect dialog error \"Host Error\" \"${DIR}/EVENTS.FSL: no object \\\"noSuchObject\\\"\"\n"
     "expect value boxMain.fldMsg \"Ready\"\n"
     "press btnAsk\n"
     "expect dialog question \"Question\" \"Go on?\"\n",
     "question \"Question\" \"Go on?\" had no answer"},
    {"HandlerClosesItsOwnForm",
     "open EVENTS\n"
     "press btnQuit\n"
     "expect dialog info \"Closing\" \"Close ran.\"\n"
     "expect closed EVENTS\n"
     "expect menu \"&File\" \"&Window\" \"&Help\"\n"
     "expect speedbar shown\n"},
    {"MenuChoiceClosesItsOwnForm",
     "open EVENTS\n"
     "menu \"&Quit\"\n"
     "expect dialog info \"Closing\" \"Close ran.\"\n"
     "expect closed EVENTS\n"},
    {"InterlockUnchecksTheSecondBox",
     "open EVENTS\n"
     "check chkA\n"
     "check chkB\n"
     "expect checked chkA\n"
     "expect unchecked chkB\n"
     "expect value boxMain.fldMsg \"Not both.\"\n"
     "expect color boxMain.fldMsg Gray\n",
     "",
     {"trace color EVENTS:#Page1.boxMain.fldMsg Red",
      "trace value EVENTS:#Page1.boxMain.fldMsg \"Not both.\"",
      "trace color EVENTS:#Page1.boxMain.fldMsg Gray",
      "trace value EVENTS:#Page1.boxMain.chkB \"False\""},
     "EVENTTEST", true},
    {"FrameShowsTheMastersLinkedRecords",
     "open EVENTS\n"
     "expect value fldOrder \"A1\"\n"
     "expect rows LINES 1\n"
     "expect row LINES 1 \"Item=Nut\" \"Qty=5\"\n"},
    {"MovingTheMasterShowsItsDetails",
     "open EVENTS\n"
     "expect rows ORDERS 2\n"
     "select ORDERS 2\n"
     "expect value fldOrder \"B2\"\n"
     "expect rows LINES 1\n"
     "expect row LINES 1 \"Item=Bolt\" \"Qty=1\"\n"
     "row LINES \"Item=Clip\"\n"
     "select ORDERS 1\n"
     "expect no-edit\n"
     "expect record :TEST:LINES 3 \"Order No=B2\" \"Item=Clip\"\n"
     "expect row LINES 1 \"Item=Nut\"\n"},
    {"TypedRowWaitsForEndEditAndGetsTheLink",
     "open EVENTS\n"
     "row LINES \"Item=Washer\" \"Qty=3\"\n"
     "expect edit\n"
     "expect records :TEST:LINES 2\n"
     "press btnPost\n"
     "expect no-edit\n"
     "expect records :TEST:LINES 3\n"
     "expect record :TEST:LINES 3 \"Order No=A1\" \"Item=Washer\" \"Qty=3\"\n"
     "expect rows LINES 2\n"
     "expect current-row LINES 2\n"},
    {"LeavingTheRecordPostsIt",
     "open EVENTS\n"
     "row LINES \"Item=Washer\"\n"
     "row LINES \"Item=Screw\"\n"
     "expect records :TEST:LINES 3\n"
     "expect edit\n"
     "select LINES 1\n"
     "expect no-edit\n"
     "expect records :TEST:LINES 4\n"
     "expect row LINES 3 \"Item=Screw\"\n"},
    {"PressingAButtonKeepsEditMode",
     "open EVENTS\n"
     "row LINES \"Item=Washer\"\n"
     "answer \"Yes\"\n"
     "press btnAsk\n"
     "expect dialog question \"Question\" \"Go on?\"\n"
     "expect edit\n"},
    {"ClosingTheFormPostsTheRow",
     "open EVENTS\n"
     "row LINES \"Item=Washer\"\n"
     "close-window EVENTS\n"
     "expect dialog info \"Closing\" \"Close ran.\"\n"
     "expect records :TEST:LINES 3\n"},
    {"ValueTooLongForItsFieldIsRefused",
     "open EVENTS\n"
     "row LINES \"Item=Much too long for ten\"\n",
     "script:2: table LINES: field \"Item\" (A10): the value has 21 characters, the field holds at most 10"},
    {"HiddenOpenThenShow",
     "open EVENTS\n"
     "press btnOther\n"
     "expect shown OTHER\n"
     "expect menu \"&File\" \"&Window\" \"&Help\"\n"
     "expect speedbar hidden\n"
     "in OTHER\n"
     "expect value fldTopic \"From events\"\n"
     "expect value fldLog \"open,arrive,setFocus\"\n"
     "expect position OTHER 0 0 4000 3000\n"
     "press btnReturn\n"
     "expect closed OTHER\n"
     "in EVENTS\n"
     "expect value fldLog \"open,pre:#Page1.boxMain.fldMsg,fldMsg:open,pre:#Page2.boxSecond.fldMsg,arrive,setFocus,other:open,arrive,setFocus\"\n"
     "expect menu \"&Pages\" \"&Ask\" \"&Host Menu\" \"&Quit\"\n"},
    {"FocusPutsTheWindowBack",
     "open EVENTS\n"
     "move EVENTS 100 200 3000 2000\n"
     "expect position EVENTS 100 200 3000 2000\n"
     "focus EVENTS\n"
     "expect position EVENTS 720 720 8100 4500\n"},
    {"ObjectOnAnotherPageCannotBePressed",
     "open EVENTS\n"
     "menu \"Page &2\"\n"
     "press btnQuit\n",
     "script:3: \"#Page1.boxMain.btnQuit\" is on page 1; the form shows page 2"},
    {"AmbiguousNameFails",
     "open EVENTS\n"
     "expect value fldMsg \"Ready\"\n",
     "script:2: the object name \"fldMsg\" is ambiguous"},
    {"KeptViewRunsTheScriptInsideIt",
     "open EVENTS\n"
     "keep-view\n"
     "press btnView\n"
     "expect tableview \"ORDERS\"\n"
     "expect value boxMain.fldMsg \"Ready\"\n"
     "close-view\n"
     "expect value boxMain.fldMsg \"View closed\"\n",
     "", {"tableview \":TEST:ORDERS\" 2 records"}},
    {"ViewIsClosedAtOnceUnlessKept",
     "open EVENTS\n"
     "press btnView\n"
     "expect value boxMain.fldMsg \"View closed\"\n"
     "expect tableview \"ORDERS\"\n"},
    {"ScriptEndingInsideAKeptViewFails",
     "open EVENTS\n"
     "keep-view\n"
     "press btnView\n",
     "the script ended while view"},
    {"FailingExpectationNamesWhatItSaw",
     "open EVENTS\n"
     "expect value boxMain.fldMsg \"Busy\"\n",
     "script:2: value of boxMain.fldMsg: expected \"Busy\", saw \"Ready\""},
    // A table that cannot be shown leaves its frame without rows; typing
    // into it is refused with a host error, and the rest of the form works.
    {"MissingDetailTableShowsNoRowsAndRefusesTyping",
     "open EVENTS\n"
     "expect shown EVENTS\n"
     "expect rows LINES 0\n"
     "row LINES \"Item=Washer\"\n"
     "expect dialog error \"Host Error\" \"\\\"#Page1.boxMain.LINES\\\": table LINES cannot be shown: ${DIR}/LINES.DB: no such table\"\n"
     "expect no-edit\n"
     "expect no-file ${DIR}/LINES.DB\n"
     "select ORDERS 2\n"
     "expect value fldOrder \"B2\"\n",
     "", {}, "EVENTTEST", false,
     [](const std::string &dir) { std::filesystem::remove(dir + "/LINES.DB"); }},
    {"JunkDetailTableShowsNoRowsAndRefusesTyping",
     "open EVENTS\n"
     "expect rows LINES 0\n"
     "type LINES.Item \"Washer\"\n"
     "expect dialog error \"Host Error\" \"\\\"#Page1.boxMain.LINES.Item\\\": table LINES cannot be shown: ${DIR}/LINES.DB: not a table file\"\n"
     "expect no-edit\n",
     "", {}, "EVENTTEST", false,
     [](const std::string &dir) { writeJunk(dir + "/LINES.DB"); }},
    {"DetailTableWithoutAShownFieldShowsNoRows",
     "open EVENTS\n"
     "expect rows LINES 0\n"
     "row LINES \"Item=Washer\"\n"
     "expect dialog error \"Host Error\" \"\\\"#Page1.boxMain.LINES\\\": table LINES cannot be shown: ${DIR}/LINES.DB: no field \\\"Qty\\\"\"\n"
     "expect records ${DIR}/LINES.DB 0\n",
     "", {}, "EVENTTEST", false,
     [](const std::string &dir) {
         // The prepared table has 2 records; it is removed so that the new one starts without any.
         std::filesystem::remove(dir + "/LINES.DB");
         // The new table has the link field and Item, but not the Qty that the frame shows. One
         // absent field is enough for the frame to show no rows, and the refused typing must leave
         // the table at 0 records.
         create(dir + "/LINES.DB").with("Order No", "A4").with("Item", "A10").endCreate();
     }},
    // Without the master's table there is no master record: its fields and
    // its details show nothing and refuse typing.
    {"MissingMasterTableLeavesTheFormWithoutARecord",
     "open EVENTS\n"
     "expect value fldOrder \"\"\n"
     "expect rows ORDERS 0\n"
     "expect rows LINES 0\n"
     "row LINES \"Item=Washer\"\n"
     "expect dialog error \"Host Error\" \"\\\"#Page1.boxMain.LINES\\\": table LINES cannot be shown: master table ORDERS: ${DIR}/ORDERS.DB: no such table\"\n"
     "expect records ${DIR}/LINES.DB 2\n"
     "expect no-edit\n",
     "", {}, "EVENTTEST", false,
     [](const std::string &dir) { std::filesystem::remove(dir + "/ORDERS.DB"); }},
    {"UnknownActionFails", "opne EVENTS\n", "script:1: unknown action \"opne\""},
    {"UnclosedQuoteFails", "open EVENTS\nexpect value fldLog \"open\n", "script:2: a quote is not closed"},
};

// The cases are initialized before this line, because objects in one source file are set up in the
// order they are written. Their names become parts of test names, so each must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Scripts, EventScript, ::testing::ValuesIn(cases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

} // namespace host::test
