/*
 * Tests the main form's table routines and the stop box they share, by return value, by the list
 * they fill and by the exact boxes recorded on the desktop. The fixtures build on each other:
 * MainFormRoutines supplies a project and an unopened form, TblEmpty adds an open form, and
 * TableFault runs several routines over missing or damaged tables. Comparing the whole record of
 * the desktop also catches a box too many, not just a wrong one.
 */
#include "workspace/MainForm.h"

#include "ProjectFixture.h"
#include "RecordingDesktop.h"

#include "host/Forms.h"
#include "host/HostError.h"
#include "host/Tables.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

namespace corvane {
namespace {

using testing::InstalledProject;
using testing::RecordingDesktop;
using Shown = RecordingDesktop::Shown;

// An installed project, a desktop that records what it is shown, and the
// main form's state over an unopened form (the routines here need no form).
class MainFormRoutines : public ::testing::Test {
protected:
    // A table of the project with the values as records of field "Name".
    void makeTable(const std::string &name, const std::vector<std::string> &values)
    {
        // The table is created under the PROJECT alias, so the project fixture must already have
        // loaded its aliases. An empty list of values leaves a table with its field and no
        // records.
        ASSERT_TRUE(host::create(":PROJECT:" + name).with("Name", "A20").endCreate());
        host::TCursor tc;
        ASSERT_TRUE(tc.open(":PROJECT:" + name));
        ASSERT_TRUE(tc.edit());
        for (const std::string &value : values) {
            ASSERT_TRUE(tc.insertRecord());
            tc.setFieldValue("Name", value);
        }
        ASSERT_TRUE(tc.endEdit());
    }
    std::vector<std::string> values() const
    {
        // Copied into a plain vector so that a test can compare it with a literal list.
        return std::vector<std::string>(mainForm.vaValues.begin(), mainForm.vaValues.end());
    }
    Shown stop(const std::string &text) const
    {
        // This caption holds only while vsSysAction is unset, as in the tests that use this
        // helper; with an action set, the caption would name that action.
        return {"stop", "Current Operation Canceled", text};
    }

    // Members are destroyed in reverse order, so the project's directory and aliases outlast the
    // desktop and the main form.
    InstalledProject project;
    RecordingDesktop desktop;
    MainForm mainForm{host::Form()};
};

struct Caption {
    const char *name;
    // Without a value, the caption falls back to "Current Operation Canceled"; with "Getting
    // Tables" it becomes "Getting Tables Canceled".
    std::optional<std::string> vsSysAction;
    const char *caption;
};

void PrintTo(const Caption &param, std::ostream *os)
{
    *os << param.name;
}

// Needs no installed project: the message is only passed through to the box, and the table it
// mentions is not opened.
class MsgCanceledCaption : public ::testing::TestWithParam<Caption> { };

TEST_P(MsgCanceledCaption, NamesTheLastActionStarted)
{
    // Must exist before msgCanceled is called, so that the box reaches this recorder.
    RecordingDesktop desktop;
    MainForm mainForm{host::Form()};
    mainForm.vsSysAction = GetParam().vsSysAction;
    mainForm.msgCanceled("Couldn't find table :PROJECT:PRJ$METH");
    const std::vector<Shown> expected = {
        {"stop", GetParam().caption, "Couldn't find table :PROJECT:PRJ$METH"}};
    EXPECT_EQ(desktop.shown, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Titles, MsgCanceledCaption,
    ::testing::Values(Caption{"NoActionYet", std::nullopt, "Current Operation Canceled"},
                      Caption{"CatalogAction", "Getting Tables", "Getting Tables Canceled"},
                      Caption{"ElementsAction", "Getting language Methods",
                              "Getting language Methods Canceled"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MainFormRoutines, ArrayLoadReadsOneValuePerRecordInOrder)
{
    makeTable("SYS$ALSS", {"ORDERS", "STOCK", "ARCHIVE"});
    // A leftover value shows that a load replaces the list: appending would give four values
    // instead of three.
    mainForm.vaValues.addLast("OLD");
    EXPECT_TRUE(mainForm.arrayLoad(":PROJECT:SYS$ALSS", "Name"));
    EXPECT_EQ(values(), (std::vector<std::string>{"ORDERS", "STOCK", "ARCHIVE"}));
    EXPECT_TRUE(desktop.shown.empty());
}

TEST_F(MainFormRoutines, ArrayLoadOfAnEmptyTableEmptiesTheList)
{
    makeTable("SYS$ALSS", {});
    mainForm.vaValues.addLast("OLD");
    // An empty table counts as a failure for arrayLoad: it answers false and shows a box, yet the
    // old value is gone from the list all the same.
    EXPECT_FALSE(mainForm.arrayLoad(":PROJECT:SYS$ALSS", "Name"));
    EXPECT_EQ(desktop.shown, std::vector<Shown>{stop("Table :PROJECT:SYS$ALSS was found empty.")});
    EXPECT_TRUE(mainForm.vaValues.isEmpty());
}

TEST_F(MainFormRoutines, ArrayLoadOfAFieldTheTableLacksRaisesAndLeavesTheListEmpty)
{
    makeTable("SYS$ALSS", {"ORDERS"});
    // The table has only the field "Name". Unlike a table that cannot be opened, an unknown field
    // surfaces as an exception and not as a false answer.
    EXPECT_THROW(mainForm.arrayLoad(":PROJECT:SYS$ALSS", "DBName"), host::HostError);
    EXPECT_TRUE(mainForm.vaValues.isEmpty());
}

struct EmptinessCase {
    const char *name;
    std::vector<std::string> records;
    // What the caller wants of the table. The answer is true when the table's state matches it, so
    // the same empty table passes with true and fails with false.
    bool cbNeedsToBeEmpty;
    bool result;
    const char *message; // "" for none
};

void PrintTo(const EmptinessCase &param, std::ostream *os)
{
    *os << param.name;
}

class TblIsEmpty : public MainFormRoutines, public ::testing::WithParamInterface<EmptinessCase> { };

TEST_P(TblIsEmpty, AnswersWhatTheCallerNeeds)
{
    makeTable("SYS$FRMS", GetParam().records);
    EXPECT_EQ(mainForm.tblIsEmpty(":PROJECT:SYS$FRMS", GetParam().cbNeedsToBeEmpty),
              GetParam().result);
    std::vector<Shown> expected;
    // Tests the first character: "" starts with the terminating zero, so no box is expected.
    if (*GetParam().message)
        expected.push_back(stop(GetParam().message));
    EXPECT_EQ(desktop.shown, expected);
}

// Both states of the table against both wishes. A match is silent, while a mismatch names the
// state found: one record where none is wanted gives "contains records".
INSTANTIATE_TEST_SUITE_P(
    Cases, TblIsEmpty,
    ::testing::Values(
        EmptinessCase{
            "EmptyWantedFull", {}, false, false, "Table :PROJECT:SYS$FRMS was found empty."},
        EmptinessCase{"EmptyWantedEmpty", {}, true, true, ""},
        EmptinessCase{
            "FullWantedEmpty", {"A"}, true, false, "Table :PROJECT:SYS$FRMS contains records."},
        EmptinessCase{"FullWantedFull", {"A", "B"}, false, true, ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MainFormRoutines, SysTblReviewShowsTheTableUntilTheUserClosesIt)
{
    makeTable("SYS$TBLS", {"A"});
    // The recording desktop returns from waitTableView at once, so the call does not block here.
    EXPECT_TRUE(mainForm.sysTblReview(":PROJECT:SYS$TBLS"));
    ASSERT_EQ(desktop.shown.size(), 1u);
    EXPECT_EQ(desktop.shown[0].kind, "tableview");
    // The path is searched for the table's name instead of being compared whole, because the
    // project lies in a temporary directory whose name changes from run to run.
    EXPECT_NE(desktop.shown[0].text.find("SYS$TBLS"), std::string::npos) << desktop.shown[0].text;
}

// tblEmpty ends the edit of the form it belongs to, so it runs over an open
// form: one without a module or tables.
class TblEmpty : public MainFormRoutines {
protected:
    // Runs once the fixture's members are constructed, so the scratch directory already exists.
    // The form file is written through a temporary stream, which closes and flushes it before open
    // reads it.
    void SetUp() override
    {
        const std::string file = project.scratch() + "/BARE.FSL";
        std::ofstream(file)
            << "{\n  \"corvaneForm\": 1,\n  \"name\": \"#Form1\",\n"
               "  \"title\": \"Bare\",\n  \"width\": 1440,\n  \"height\": 1440\n}\n";
        ASSERT_TRUE(form.open(file)) << host::lastError();
    }
    void TearDown() override { form.close(); }

    host::Form form;
};

TEST_F(TblEmpty, DeletesEveryRecordWithoutAWord)
{
    makeTable("SYS$CODE", {"A", "B", "C"});
    // Built over the open form in place of the inherited mainForm, whose form was never opened.
    MainForm owner(form);
    EXPECT_TRUE(owner.tblEmpty(":PROJECT:SYS$CODE"));
    // A new cursor counts the records from the table itself, and the empty record of the desktop
    // shows that no confirmation was asked for.
    host::TCursor tc;
    ASSERT_TRUE(tc.open(":PROJECT:SYS$CODE"));
    EXPECT_EQ(tc.nRecords(), 0);
    EXPECT_TRUE(desktop.shown.empty());
}

// Each routine over a table that is missing or is not a table file: one
// stop box with the routine's own text, and a false answer.
enum class Fault { Missing, Junk };

struct FaultCase {
    const char *name;
    const char *table;
    Fault fault;
    // A plain function pointer, so the lambdas in the table of cases must capture nothing; each
    // one fixes the extra arguments its routine takes.
    bool (*routine)(MainForm &owner, const std::string &table);
    const char *message;
};

void PrintTo(const FaultCase &param, std::ostream *os)
{
    *os << param.name;
}

class TableFault : public TblEmpty, public ::testing::WithParamInterface<FaultCase> { };

TEST_P(TableFault, IsReportedOnceAndAnswersFalse)
{
    const FaultCase &c = GetParam();
    // A missing table needs no preparation, as the case names a table the installed project does
    // not have. For junk, the file is put in place whether or not one was there.
    if (c.fault == Fault::Junk)
        project.replaceByJunk(std::string(c.table) + ".DB");
    MainForm owner(form);
    // Seeded for the arrayLoad cases, whose wrapper checks that the failure cleared the list; the
    // other routines are not checked for it.
    owner.vaValues.addLast("OLD");
    EXPECT_FALSE(c.routine(owner, std::string(":PROJECT:") + c.table));
    EXPECT_EQ(desktop.shown, std::vector<Shown>{stop(c.message)});
}

bool arrayLoad(MainForm &owner, const std::string &table)
{
    // The field name plays no part in these cases, since opening the table fails first.
    const bool loaded = owner.arrayLoad(table, "DBName");
    EXPECT_TRUE(owner.vaValues.isEmpty()) << "the list is left empty after a failure";
    return loaded;
}

// The same fault is worded differently by each routine, so every case carries its full text. For a
// missing table, arrayLoad says "Couldn't open" where tblIsEmpty says "Couldn't find".
INSTANTIATE_TEST_SUITE_P(
    Routines, TableFault,
    ::testing::Values(
        FaultCase{"ArrayLoadOfAMissingTable", "SYS$ALSS", Fault::Missing, arrayLoad,
                  "Couldn't open table :PROJECT:SYS$ALSS"},
        FaultCase{"ArrayLoadOfJunk", "SYS$ALSS", Fault::Junk, arrayLoad,
                  "Couldn't open table :PROJECT:SYS$ALSS"},
        FaultCase{"TblIsEmptyOfAMissingTable", "SYS$FRMS", Fault::Missing,
                  [](MainForm &owner, const std::string &table) { return owner.tblIsEmpty(table, false); },
                  "Couldn't find table :PROJECT:SYS$FRMS"},
        FaultCase{"TblIsEmptyOfJunk", "SYS$FRMS", Fault::Junk,
                  [](MainForm &owner, const std::string &table) { return owner.tblIsEmpty(table, true); },
                  "Couldn't open pointer to table :PROJECT:SYS$FRMS"},
        FaultCase{"SysTblReviewOfAMissingTable", "SYS$CODE", Fault::Missing,
                  [](MainForm &owner, const std::string &table) { return owner.sysTblReview(table); },
                  "Couldn't find table :PROJECT:SYS$CODE. Use Components Catalog to create it."},
        FaultCase{"SysTblReviewOfJunk", "SYS$CODE", Fault::Junk,
                  [](MainForm &owner, const std::string &table) { return owner.sysTblReview(table); },
                  "Couldn't open table :PROJECT:SYS$CODE"},
        FaultCase{"TblEmptyOfAMissingTable", "SYS$CODE", Fault::Missing,
                  [](MainForm &owner, const std::string &table) { return owner.tblEmpty(table); },
                  "Couldn't find table :PROJECT:SYS$CODE"},
        FaultCase{"TblEmptyOfJunk", "PRJ$METH", Fault::Junk,
                  [](MainForm &owner, const std::string &table) { return owner.tblEmpty(table); },
                  "Couldn't open table :PROJECT:PRJ$METH"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace corvane
