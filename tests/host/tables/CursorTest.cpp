/*
 * Runs table cursors over small table files and checks record order, numbering, posting, deletion,
 * copying and what other cursors and programs get to see. Most tests start from the four-record
 * tables made in SetUp and end by reading a whole column back with the inherited helper. A change
 * takes one path: a cursor opens, enters edit mode and sets fields, and then a move, endEdit or
 * close posts the record. Where a second program is needed, the sqlite3 command line tool works on
 * the same file, so it has to be installed.
 */
#include "TableTestSupport.h"

#include "tables/TableSchema.h"

#include "host/Forms.h"
#include "host/Tables.h"

#include <gtest/gtest.h>

using host::TCursor;
using tabletest::TableTest;

namespace {

// The three fields used as a compound key stand first, because a key has to be made of leading
// fields. Source is a memo and stays outside the key.
const std::vector<host::FieldDef> kCatalogFields = {
    {"TableName", "A64"}, {"Object", "A128"}, {"MethodName", "A128"}, {"Source", "M64"}};

class Cursor : public TableTest {
protected:
    void SetUp() override
    {
        // The base set-up has to be called by hand, since this override takes its place, and it
        // must come before the tables are made.
        TableTest::SetUp();
        // The names are added out of order and Value numbers the additions, so the two orders can
        // be told apart: by key the names read a, c, m, x and the values 4, 2, 1, 3.
        makeTable(":WORK:KEYED", {{"Name", "A20"}, {"Value", "A20"}}, {"Name"},
                  {{"m", "1"}, {"c", "2"}, {"x", "3"}, {"a", "4"}});
        // The same rows without a key, so any difference in order between the two tables comes
        // from the key alone.
        makeTable(":WORK:PLAIN", {{"Name", "A20"}, {"Value", "A20"}}, {},
                  {{"m", "1"}, {"c", "2"}, {"x", "3"}, {"a", "4"}});
    }
};

TEST_F(Cursor, OpenMakesFirstRecordCurrent)
{
    TCursor cursor;
    ASSERT_TRUE(cursor.open(":WORK:KEYED")) << host::lastError();
    // Record numbers start at 1 and follow the table order, so record 1 is "a" although it was
    // added last.
    EXPECT_EQ(cursor.recNo(), 1);
    EXPECT_EQ(cursor.fieldValue("Name"), "a");
    EXPECT_EQ(cursor.nRecords(), 4);
    EXPECT_FALSE(cursor.isEmpty());
}

TEST_F(Cursor, KeyedTableIsInKeyOrderOthersInInsertionOrder)
{
    EXPECT_EQ(column(":WORK:KEYED", "Name"), (std::vector<std::string>{"a", "c", "m", "x"}));
    EXPECT_EQ(column(":WORK:PLAIN", "Name"), (std::vector<std::string>{"m", "c", "x", "a"}));
}

TEST_F(Cursor, CompoundKeyOrdersByEachKeyFieldInTurn)
{
    makeTable(":WORK:CODE", kCatalogFields, {"TableName", "Object", "MethodName"},
              {{"F2", "btn", "open", "2"}, {"F1", "fld", "arrive", "3"}, {"F1", "btn", "open", "4"},
               {"F1", "btn", "close", "5"}});
    // Both F1/btn rows come first, with close (5) before open (4), then F1/fld (3) and last F2
    // (2). TableName decides first, and MethodName counts where the two fields before it are
    // equal.
    EXPECT_EQ(column(":WORK:CODE", "Source"), (std::vector<std::string>{"5", "4", "3", "2"}));
}

TEST_F(Cursor, FieldNamesMatchWithoutRegardToCase)
{
    TCursor cursor;
    // The table name is also given in another case than the one it was created with.
    ASSERT_TRUE(cursor.open(":work:keyed")) << host::lastError();
    EXPECT_EQ(cursor.fieldValue("NAME"), "a");
    // Names are reported as the table defines them, whatever case the caller used to ask.
    EXPECT_EQ(cursor.fieldNames(), (std::vector<std::string>{"Name", "Value"}));
    EXPECT_EQ(cursor.fieldType("value"), "A20");
    // An unknown field is a programming error here and raises, where a failed move or search
    // merely answers false.
    EXPECT_THROW(cursor.fieldType("Nothing"), host::HostError);
}

// Whether a value fits is asked without writing it, in the characters a
// write counts, with the reason a write would give.
TEST_F(Cursor, FitsAnswersWhetherAWriteWouldTakeTheValue)
{
    makeTable(":WORK:TYPED", {{"Name", "A8"}, {"Amount", "N"}, {"Note", "M4"}}, {});
    TCursor cursor;
    ASSERT_TRUE(cursor.open(":WORK:TYPED")) << host::lastError();
    EXPECT_TRUE(cursor.fits("Name", "12345678"));
    EXPECT_TRUE(cursor.fits("NAME", "ÄÖÜäöüßé")) << "eight characters in sixteen bytes";
    EXPECT_TRUE(cursor.fits("Name", ""));
    EXPECT_TRUE(cursor.fits("Amount", "2.5"));
    // The size of a memo type is no upper limit: ten thousand characters fit an M4 field.
    EXPECT_TRUE(cursor.fits("Note", std::string(10000, 'x')));
    EXPECT_FALSE(cursor.fits("Name", "123456789"));
    // A refusal leaves its reason in lastError, with the file, the field and its type, and both
    // lengths: 9 given, 8 allowed.
    EXPECT_EQ(host::lastError(), path("TYPED.DB") + ": field \"Name\" (A8): the value has 9 characters, "
                                 "the field holds at most 8");
    EXPECT_FALSE(cursor.fits("Amount", "two"));
    // The questions above were asked without edit mode and of a table with no records; they must
    // have started neither an edit nor a record.
    EXPECT_FALSE(cursor.isEdit());
    EXPECT_EQ(cursor.nRecords(), 0);
    EXPECT_THROW(cursor.fits("Nothing", "x"), host::HostError);
}

TEST_F(Cursor, NextRecordWalksToTheEndAndStopsThere)
{
    TCursor cursor;
    ASSERT_TRUE(cursor.open(":WORK:PLAIN"));
    // The first name is taken before the loop, because open already stands on record 1 and
    // nextRecord moves before anything is read. Without this "m" would be missing.
    std::vector<std::string> seen{cursor.fieldValue("Name")};
    while (cursor.nextRecord())
        seen.push_back(cursor.fieldValue("Name"));
    EXPECT_EQ(seen, (std::vector<std::string>{"m", "c", "x", "a"}));
    EXPECT_EQ(cursor.recNo(), 4);
    // A failed step leaves the cursor on the last record, so its fields can still be read.
    EXPECT_FALSE(cursor.nextRecord());
    EXPECT_EQ(cursor.fieldValue("Name"), "a");
}

TEST_F(Cursor, MoveToRecNoJumpsBothWaysAndRefusesOutsideTheTable)
{
    TCursor cursor;
    ASSERT_TRUE(cursor.open(":WORK:KEYED"));
    ASSERT_TRUE(cursor.moveToRecNo(3));
    EXPECT_EQ(cursor.fieldValue("Name"), "m");
    ASSERT_TRUE(cursor.moveToRecNo(1));
    EXPECT_EQ(cursor.fieldValue("Name"), "a");
    // Valid numbers run from 1 to nRecords, here 4. A refused jump leaves the cursor where it was,
    // still on "a", and lastError tells of the latest refusal, the one for 5.
    EXPECT_FALSE(cursor.moveToRecNo(0));
    EXPECT_FALSE(cursor.moveToRecNo(5));
    EXPECT_NE(host::lastError().find("no record 5"), std::string::npos) << host::lastError();
    EXPECT_EQ(cursor.fieldValue("Name"), "a");
}

// A table large enough that jumps land between the marks a keyed table's
// order keeps, in each way the host stores a table.
struct LayoutCase {
    // Becomes the end of the generated test name, so it must be unique and made of characters that
    // gtest accepts in names.
    const char *name;
    std::vector<host::FieldDef> fields;
    // Empty for a table without a key; the test takes its expected order from this.
    std::vector<std::string> key;
};

// Takes the tables and helpers from Cursor and the layout from the parameter, so one test body
// covers the different ways of storing a table.
class JumpsThrough : public Cursor, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(JumpsThrough, LandOnTheRecordOfEachNumberAndTellTheNumberOfEach)
{
    const LayoutCase &layout = GetParam();
    constexpr long kRecords = 300;
    // Padding to three digits makes text order equal number order: 7 becomes "n007" and sorts
    // before "n010". Numbers must stay below 1000, since with a fourth digit the unsigned padding
    // count would wrap around.
    auto nameOf = [](long i) {
        std::string digits = std::to_string(i);
        return "n" + std::string(3 - digits.size(), '0') + digits;
    };
    std::vector<std::vector<std::string>> rows;
    // 7 and 300 have no common factor, so the products modulo 300 hit each number from 0 to 299
    // once: i = 1 gives n007, i = 43 gives 301 and so n001. Distinct names matter, because in a
    // keyed table an equal name would replace a row and lower the count.
    for (long i = 0; i < kRecords; ++i)
        rows.push_back({nameOf((i * 7) % kRecords), std::to_string(i)}); // not in key order
    makeTable(":WORK:JUMPS", layout.fields, layout.key, rows);
    // Table order: by name when keyed, as added otherwise.
    auto nameAt = [&](long number) {
        // Record numbers start at 1, row indexes and name numbers at 0. Record 65 is n064 in a
        // keyed table; without a key it is rows[64], whose name is 448 modulo 300, n148.
        return layout.key.empty() ? rows[std::size_t(number - 1)][0] : nameOf(number - 1);
    };
    TCursor cursor;
    ASSERT_TRUE(cursor.open(":WORK:JUMPS"));
    ASSERT_EQ(cursor.nRecords(), kRecords);
    // The order mixes long jumps with steps to a neighbour, forwards and backwards, and takes in
    // both ends of the table and numbers around 64 and 128. One cursor makes all the jumps, so a
    // position kept wrongly after one would show in the next.
    for (long number : {300L, 1L, 65L, 64L, 66L, 129L, 128L, 2L, 257L, 200L, 299L}) {
        ASSERT_TRUE(cursor.moveToRecNo(number)) << number << ": " << host::lastError();
        EXPECT_EQ(cursor.fieldValue("Name"), nameAt(number)) << "record " << number;
    }
    for (long number : {1L, 64L, 65L, 300L, 150L}) {
        // A new cursor for each number, so recNo has to be worked out from the record that locate
        // found and cannot be left over from an earlier jump.
        TCursor other;
        ASSERT_TRUE(other.open(":WORK:JUMPS"));
        ASSERT_TRUE(other.locate("Name", nameAt(number)));
        EXPECT_EQ(other.recNo(), number) << nameAt(number);
    }
    EXPECT_FALSE(cursor.moveToRecNo(kRecords + 1));
}

// The two keyed layouts differ in whether Value is a memo; the third has no key and so keeps the
// order of addition.
INSTANTIATE_TEST_SUITE_P(
    Tables, JumpsThrough,
    ::testing::Values(LayoutCase{"KeyedWithoutMemo", {{"Name", "A20"}, {"Value", "A20"}}, {"Name"}},
                      LayoutCase{"KeyedWithMemo", {{"Name", "A20"}, {"Value", "M20"}}, {"Name"}},
                      LayoutCase{"WithoutKey", {{"Name", "A20"}, {"Value", "A20"}}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// Keyed tables written by earlier hosts keep their records in a rowid table
// beside the key's index; they are read and written as before.
TEST_F(Cursor, KeyedTableWithRowidsOfAnEarlierHostIsReadAndWritten)
{
    int status = 0;
    std::string out = tabletest::run(
        "sqlite3 " + tabletest::shellQuoted(path("OLD.DB")) +
            " \"PRAGMA application_id=" + std::to_string(host::tables::kApplicationId) +
            "; PRAGMA user_version=" + std::to_string(host::tables::kSchemaVersion) + "; " +
            host::tables::TableSchema::fieldsTableSql() +
            "; CREATE TABLE corvane_records(Name TEXT NOT NULL, Value TEXT, PRIMARY KEY(Name)) STRICT;"
            " INSERT INTO corvane_fields VALUES(1, 'Name', 'A20', 1), (2, 'Value', 'A20', NULL);"
            " INSERT INTO corvane_records VALUES('c', '3'), ('a', '1'), ('b', '2')\" 2>&1",
        &status);
    ASSERT_EQ(status, 0) << out;
    TCursor cursor;
    ASSERT_TRUE(cursor.open(":WORK:OLD")) << host::lastError();
    EXPECT_EQ(column(":WORK:OLD", "Name"), (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_TRUE(cursor.edit());
    ASSERT_TRUE(cursor.moveToRecNo(2));
    // Record 2 is "b". The move to record 1 posts its new name, which puts it behind "c"; "a" is
    // still record 1 and is then deleted. That leaves c and d, with the values 3 and 2.
    cursor.setFieldValue("Name", "d");
    ASSERT_TRUE(cursor.moveToRecNo(1));
    ASSERT_TRUE(cursor.deleteRecord());
    ASSERT_TRUE(cursor.endEdit()) << host::lastError();
    EXPECT_EQ(column(":WORK:OLD", "Name"), (std::vector<std::string>{"c", "d"}));
    EXPECT_EQ(column(":WORK:OLD", "Value"), (std::vector<std::string>{"3", "2"}));
}

TEST_F(Cursor, LocateMakesFirstExactMatchCurrentAndStaysWhenNoneMatches)
{
    // Two equal names show which match is taken, and "A" beside "a" shows whether case counts.
    makeTable(":WORK:DUPS", {{"Name", "A20"}, {"Value", "A20"}}, {},
              {{"b", "1"}, {"a", "2"}, {"a", "3"}, {"A", "4"}});
    TCursor cursor;
    ASSERT_TRUE(cursor.open(":WORK:DUPS"));
    ASSERT_TRUE(cursor.locate("Name", "a"));
    EXPECT_EQ(cursor.fieldValue("Value"), "2");
    EXPECT_EQ(cursor.recNo(), 2);
    // This is an ordinary step to record 3 and no repeated search; that the name is "a" again
    // comes from the order of the rows.
    EXPECT_TRUE(cursor.nextRecord());
    EXPECT_EQ(cursor.fieldValue("Value"), "3");
    // A trailing space or another case makes a different value, although field names ignore case.
    // Both failures leave the cursor on record 3.
    EXPECT_FALSE(cursor.locate("Name", "a "));
    EXPECT_FALSE(cursor.locate("Name", "B"));
    EXPECT_EQ(cursor.fieldValue("Value"), "3");
    // Asked for an unknown field, locate answers false, where fieldValue raises.
    EXPECT_FALSE(cursor.locate("Nothing", "a"));
}

TEST_F(Cursor, ChangeIsPostedWhenTheCursorLeavesTheRecord)
{
    TCursor writer, reader;
    ASSERT_TRUE(writer.open(":WORK:PLAIN"));
    ASSERT_TRUE(reader.open(":WORK:PLAIN"));
    ASSERT_TRUE(writer.edit());
    writer.setFieldValue("Value", "changed");
    // Until it is posted, the new value is seen by the cursor that holds it, while the reader
    // still gets the stored "1".
    EXPECT_EQ(writer.fieldValue("Value"), "changed");
    EXPECT_EQ(reader.fieldValue("Value"), "1");
    ASSERT_TRUE(writer.nextRecord());
    // Cursors in the same program see a posted record at once, before endEdit. Another program has
    // to wait for endEdit.
    EXPECT_EQ(reader.fieldValue("Value"), "changed");
    ASSERT_TRUE(writer.endEdit());
}

TEST_F(Cursor, CloseAndEndEditPostThePendingChange)
{
    {
        TCursor cursor;
        ASSERT_TRUE(cursor.open(":WORK:PLAIN"));
        ASSERT_TRUE(cursor.edit());
        cursor.setFieldValue("Value", "by close");
        // The cursor is closed while still in edit mode: close posts the pending record and ends
        // the edit by itself.
        ASSERT_TRUE(cursor.close()) << host::lastError();
    }
    {
        TCursor cursor;
        ASSERT_TRUE(cursor.open(":WORK:PLAIN"));
        ASSERT_TRUE(cursor.moveToRecNo(2));
        ASSERT_TRUE(cursor.edit());
        cursor.setFieldValue("Value", "by endEdit");
        ASSERT_TRUE(cursor.endEdit()) << host::lastError();
    }
    EXPECT_EQ(column(":WORK:PLAIN", "Value"),
              (std::vector<std::string>{"by close", "by endEdit", "3", "4"}));
}

TEST_F(Cursor, InsertedRecordLeftUntouchedIsNotStored)
{
    TCursor cursor;
    ASSERT_TRUE(cursor.open(":WORK:PLAIN"));
    ASSERT_TRUE(cursor.edit());
    ASSERT_TRUE(cursor.insertRecord());
    // The inserted record is current at once and blank, though nothing has been stored yet.
    EXPECT_EQ(cursor.fieldValue("Name"), "");
    // Leaving an inserted record in which no field was set drops it. This is tried in three ways:
    // by another insertRecord, by nextRecord and by endEdit.
    ASSERT_TRUE(cursor.insertRecord());
    ASSERT_TRUE(cursor.nextRecord());
    ASSERT_TRUE(cursor.insertRecord());
    ASSERT_TRUE(cursor.endEdit());
    ASSERT_TRUE(cursor.insertRecord() == false); // outside edit mode
    ASSERT_TRUE(cursor.close());
    EXPECT_EQ(column(":WORK:PLAIN", "Name"), (std::vector<std::string>{"m", "c", "x", "a"}));
}

TEST_F(Cursor, InsertedRecordIsStoredWhereTheTableOrderPutsIt)
{
    TCursor cursor;
    ASSERT_TRUE(cursor.open(":WORK:KEYED"));
    ASSERT_TRUE(cursor.edit());
    ASSERT_TRUE(cursor.insertRecord());
    cursor.setFieldValue("Name", "d");
    // Starting another record posts "d". The count of 5 includes it but not the blank record just
    // begun, which endEdit then drops.
    ASSERT_TRUE(cursor.insertRecord());
    EXPECT_EQ(cursor.nRecords(), 5);
    ASSERT_TRUE(cursor.endEdit());
    ASSERT_TRUE(cursor.locate("Name", "d"));
    // The key decides the place, not where the cursor stood on insertion: after a and c, "d" is
    // record 3.
    EXPECT_EQ(cursor.recNo(), 3);
    EXPECT_EQ(column(":WORK:KEYED", "Name"), (std::vector<std::string>{"a", "c", "d", "m", "x"}));
}

TEST_F(Cursor, TypingIntoAnEmptyTableStartsItsFirstRecord)
{
    makeTable(":WORK:EMPTY", {{"Name", "A20"}}, {});
    TCursor cursor;
    ASSERT_TRUE(cursor.open(":WORK:EMPTY"));
    EXPECT_TRUE(cursor.isEmpty());
    // With no current record the number is 0, and reading a field raises instead of giving an
    // empty string.
    EXPECT_EQ(cursor.recNo(), 0);
    EXPECT_THROW(cursor.fieldValue("Name"), host::HostError);
    ASSERT_TRUE(cursor.edit());
    // In edit mode, setting a field of an empty table begins a record without a call of
    // insertRecord.
    cursor.setFieldValue("Name", "first");
    ASSERT_TRUE(cursor.endEdit());
    EXPECT_EQ(column(":WORK:EMPTY", "Name"), (std::vector<std::string>{"first"}));
}

TEST_F(Cursor, PostedRecordWithAStoredKeyReplacesTheStoredRecord)
{
    TCursor cursor;
    ASSERT_TRUE(cursor.open(":WORK:KEYED"));
    ASSERT_TRUE(cursor.edit());
    ASSERT_TRUE(cursor.insertRecord());
    // The table already holds a "c", so posting overwrites that record. The count stays at 4, and
    // the new value takes the second place in key order.
    cursor.setFieldValue("Name", "c");
    cursor.setFieldValue("Value", "new c");
    ASSERT_TRUE(cursor.endEdit());
    EXPECT_EQ(cursor.nRecords(), 4);
    EXPECT_EQ(column(":WORK:KEYED", "Value"), (std::vector<std::string>{"4", "new c", "1", "3"}));
}

TEST_F(Cursor, KeyChangedToAnotherRecordsKeyReplacesThatRecord)
{
    TCursor cursor;
    ASSERT_TRUE(cursor.open(":WORK:KEYED"));
    // Moving before edit is fine, as entering edit mode keeps the current record.
    ASSERT_TRUE(cursor.locate("Name", "x"));
    ASSERT_TRUE(cursor.edit());
    // Record "x" with value 3 takes the key of "a", whose old value 4 is lost, and three records
    // remain. The cursor follows its record to the new place, number 1.
    cursor.setFieldValue("Name", "a");
    ASSERT_TRUE(cursor.endEdit()) << host::lastError();
    EXPECT_EQ(cursor.recNo(), 1);
    EXPECT_EQ(column(":WORK:KEYED", "Name"), (std::vector<std::string>{"a", "c", "m"}));
    EXPECT_EQ(column(":WORK:KEYED", "Value"), (std::vector<std::string>{"3", "2", "1"}));
}

TEST_F(Cursor, DeleteRecordMakesTheNextRecordCurrentOrThePreviousAtTheEnd)
{
    TCursor cursor;
    ASSERT_TRUE(cursor.open(":WORK:PLAIN"));
    ASSERT_TRUE(cursor.edit());
    ASSERT_TRUE(cursor.moveToRecNo(2));
    ASSERT_TRUE(cursor.deleteRecord());
    // With "c" gone, "x" moves up and takes over number 2, so the number stays and the record
    // changes.
    EXPECT_EQ(cursor.fieldValue("Name"), "x");
    EXPECT_EQ(cursor.recNo(), 2);
    ASSERT_TRUE(cursor.moveToRecNo(3));
    // The rows are now m, x, a, and "a" is the last. Nothing follows it, so the cursor steps back
    // to "x".
    ASSERT_TRUE(cursor.deleteRecord());
    EXPECT_EQ(cursor.fieldValue("Name"), "x");
    EXPECT_EQ(cursor.recNo(), 2);
    // Deleting "x", again the last, steps back to "m"; deleting that empties the table, and one
    // more deletion is refused.
    ASSERT_TRUE(cursor.deleteRecord());
    ASSERT_TRUE(cursor.deleteRecord());
    EXPECT_TRUE(cursor.isEmpty());
    EXPECT_FALSE(cursor.deleteRecord());
    ASSERT_TRUE(cursor.endEdit());
}

TEST_F(Cursor, DeleteRecordNeedsEditMode)
{
    TCursor cursor;
    ASSERT_TRUE(cursor.open(":WORK:PLAIN"));
    // Outside edit mode deleteRecord answers false with a reason, where setFieldValue raises.
    EXPECT_FALSE(cursor.deleteRecord());
    EXPECT_NE(host::lastError().find("edit mode"), std::string::npos) << host::lastError();
    EXPECT_EQ(cursor.nRecords(), 4);
}

TEST_F(Cursor, LocateAndDeleteInALoopRemovesEveryMatch)
{
    TCursor cursor;
    ASSERT_TRUE(cursor.open(":WORK:KEYED"));
    ASSERT_TRUE(cursor.edit());
    // Deleting "x" leaves the cursor on "m", behind "a", so locate must search the whole table and
    // not just onwards. The second "x" finds nothing, since the deletion counts before the edit
    // ends.
    for (const char *name : {"x", "a", "nobody", "x"}) {
        if (cursor.locate("Name", name)) {
            EXPECT_TRUE(cursor.deleteRecord());
        }
    }
    ASSERT_TRUE(cursor.endEdit());
    EXPECT_EQ(column(":WORK:KEYED", "Name"), (std::vector<std::string>{"c", "m"}));
}

TEST_F(Cursor, WalkByRecordNumberSeesDeletionsOfAnotherCursor)
{
    TCursor walker, other;
    ASSERT_TRUE(walker.open(":WORK:PLAIN"));
    ASSERT_TRUE(other.open(":WORK:PLAIN"));
    ASSERT_TRUE(walker.moveToRecNo(2));
    ASSERT_TRUE(other.edit());
    ASSERT_TRUE(other.deleteRecord()); // "m", record 1
    ASSERT_TRUE(other.endEdit());
    EXPECT_EQ(walker.nRecords(), 3);
    // The walker still stands on "c", which was record 2 and becomes record 1 when "m" goes.
    // Numbers are worked out from the table as it is now, so a loop counting upwards has to allow
    // for deletions by others.
    EXPECT_EQ(walker.recNo(), 1);
    ASSERT_TRUE(walker.moveToRecNo(3));
    EXPECT_EQ(walker.fieldValue("Name"), "a");
}

TEST_F(Cursor, EmptyDeletesEveryRecordAndKeepsTheTable)
{
    TCursor cursor;
    ASSERT_TRUE(cursor.open(":WORK:KEYED"));
    // No edit mode is needed for this call, unlike for deleteRecord.
    ASSERT_TRUE(cursor.empty()) << host::lastError();
    EXPECT_TRUE(cursor.isEmpty());
    ASSERT_TRUE(cursor.close());
    // Opening the table again shows that the file and its field definitions outlast the records.
    ASSERT_TRUE(cursor.open(":WORK:KEYED"));
    EXPECT_EQ(cursor.nRecords(), 0);
    EXPECT_EQ(cursor.fieldNames(), (std::vector<std::string>{"Name", "Value"}));
}

TEST_F(Cursor, WritesOutsideEditModeAndReadsOfUnknownFieldsRaise)
{
    TCursor cursor;
    ASSERT_TRUE(cursor.open(":WORK:KEYED"));
    EXPECT_THROW(cursor.setFieldValue("Value", "x"), host::HostError);
    EXPECT_THROW(cursor.fieldValue("Nothing"), host::HostError);
    ASSERT_TRUE(cursor.edit());
    EXPECT_THROW(cursor.setFieldValue("Nothing", "x"), host::HostError);
    // A refused write does not end edit mode, so the edit can be closed as usual.
    ASSERT_TRUE(cursor.endEdit());
    TCursor closed;
    // On a cursor that was never opened, reads raise while nextRecord answers false.
    EXPECT_THROW(closed.fieldValue("Name"), host::HostError);
    EXPECT_THROW(closed.nRecords(), host::HostError);
    EXPECT_FALSE(closed.nextRecord());
}

TEST_F(Cursor, CursorsOnOneTableEditTogetherAndSeeEachOthersPosts)
{
    TCursor first, second;
    ASSERT_TRUE(first.open(":WORK:PLAIN"));
    ASSERT_TRUE(second.open(":WORK:PLAIN"));
    ASSERT_TRUE(first.edit()) << host::lastError();
    // Edit mode does not lock out a second cursor of the same program.
    ASSERT_TRUE(second.edit()) << host::lastError();
    ASSERT_TRUE(first.insertRecord());
    first.setFieldValue("Name", "from first");
    ASSERT_TRUE(first.endEdit());
    // The second cursor sees the new record while its own edit is still open. Without a key the
    // record goes to the end, number 5.
    EXPECT_EQ(second.nRecords(), 5);
    ASSERT_TRUE(second.moveToRecNo(5));
    EXPECT_EQ(second.fieldValue("Name"), "from first");
    second.setFieldValue("Value", "from second");
    ASSERT_TRUE(second.endEdit());
    EXPECT_EQ(column(":WORK:PLAIN", "Value").back(), "from second");
}

TEST_F(Cursor, EditIsOneTransactionThatOtherProgramsSeeOnlyWhenItEnds)
{
    // A separate sqlite3 process reads the file, so it counts committed records and none that are
    // merely posted.
    auto countBySqlite = [&] {
        return tabletest::run("sqlite3 -readonly " + tabletest::shellQuoted(path("PLAIN.DB")) +
                              " 'SELECT count(*) FROM corvane_records'");
    };
    TCursor cursor;
    ASSERT_TRUE(cursor.open(":WORK:PLAIN"));
    ASSERT_TRUE(cursor.edit());
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(cursor.insertRecord());
        cursor.setFieldValue("Name", "n" + std::to_string(i));
    }
    // Each insertRecord posted the record before it, and this move posts the third. All three are
    // now posted, yet the other program still counts 4 until endEdit commits them together and it
    // counts 7.
    ASSERT_TRUE(cursor.moveToRecNo(1));
    EXPECT_EQ(countBySqlite(), "4\n");
    ASSERT_TRUE(cursor.endEdit());
    EXPECT_EQ(countBySqlite(), "7\n");
}

TEST_F(Cursor, SeesWhatAnotherProgramCommitted)
{
    // The name is pasted into the SQL between single quotes, so it must not contain one. A failed
    // ASSERT inside leaves this lambda and not the whole test.
    auto insertBySqlite = [&](const std::string &name) {
        int status = 0;
        std::string out = tabletest::run(
            "sqlite3 " + tabletest::shellQuoted(path("PLAIN.DB")) +
                " \"INSERT INTO corvane_records VALUES('" + name + "', 'sqlite3')\" 2>&1",
            &status);
        ASSERT_EQ(status, 0) << out;
    };
    insertBySqlite("one");
    TCursor cursor;
    ASSERT_TRUE(cursor.open(":WORK:PLAIN"));
    EXPECT_EQ(cursor.nRecords(), 5);
    insertBySqlite("two");
    // The count above read from a snapshot of the file. Ending the snapshots in the shared cache
    // lets the next read take in the row "two", so the count goes from 5 to 6.
    host::tables::TableFileCache::instance().endReadSnapshots();
    EXPECT_EQ(cursor.nRecords(), 6);
    ASSERT_TRUE(cursor.moveToRecNo(6));
    EXPECT_EQ(cursor.fieldValue("Name"), "two");
    ASSERT_TRUE(cursor.edit());
    cursor.setFieldValue("Value", "host");
    ASSERT_TRUE(cursor.endEdit());
    EXPECT_EQ(column(":WORK:PLAIN", "Value").back(), "host");
}

TEST_F(Cursor, AddAppendsEveryRecordAndReplacesThoseWithAStoredKey)
{
    // The target has one field more than the source and shares the key "c" with it, while "z" has
    // no counterpart there.
    makeTable(":WORK:TARGET", {{"Name", "A20"}, {"Value", "A20"}, {"Extra", "A5"}}, {"Name"},
              {{"c", "old", "kept?"}, {"z", "26", "z"}});
    TCursor source, target;
    ASSERT_TRUE(source.open(":WORK:PLAIN"));
    ASSERT_TRUE(target.open(":WORK:TARGET"));
    ASSERT_TRUE(source.add(target)) << host::lastError();
    // The first call adds three records and replaces "c"; the second finds all four keys present
    // and replaces each. The count stays at 5, so repeating an add to a keyed table does no harm.
    ASSERT_TRUE(source.add(target)) << host::lastError();
    EXPECT_EQ(target.nRecords(), 5);
    EXPECT_EQ(column(":WORK:TARGET", "Name"), (std::vector<std::string>{"a", "c", "m", "x", "z"}));
    EXPECT_EQ(column(":WORK:TARGET", "Value"), (std::vector<std::string>{"4", "2", "1", "3", "26"}));
    // A record is replaced whole: "c" loses its "kept?", because the source has no Extra field.
    // Only "z", which was not touched, keeps its own.
    EXPECT_EQ(column(":WORK:TARGET", "Extra"), (std::vector<std::string>{"", "", "", "", "z"}));
}

TEST_F(Cursor, AddToAnUnkeyedTableAppendsAndToItselfDoublesIt)
{
    TCursor source, target;
    ASSERT_TRUE(source.open(":WORK:PLAIN"));
    ASSERT_TRUE(target.open(":WORK:PLAIN"));
    // Source and target are the same table, yet the copy ends after the four records that were
    // there at the start and does not run on into those it adds.
    ASSERT_TRUE(source.add(target)) << host::lastError();
    EXPECT_EQ(column(":WORK:PLAIN", "Name"),
              (std::vector<std::string>{"m", "c", "x", "a", "m", "c", "x", "a"}));
}

TEST_F(Cursor, AddThatDoesNotFitChangesNothingInTheTarget)
{
    makeTable(":WORK:NARROW", {{"Name", "A20"}, {"Value", "I"}}, {});
    makeTable(":WORK:SOURCE", {{"Name", "A20"}, {"Value", "A20"}}, {},
              {{"one", "1"}, {"two", "not a number"}});
    TCursor source, target;
    ASSERT_TRUE(source.open(":WORK:SOURCE"));
    ASSERT_TRUE(target.open(":WORK:NARROW"));
    // The first row would fit the integer field, but "not a number" in the second does not. The
    // whole add is undone, so not even "one" stays behind.
    EXPECT_FALSE(source.add(target));
    EXPECT_NE(host::lastError().find("\"Value\" (I)"), std::string::npos) << host::lastError();
    EXPECT_EQ(target.nRecords(), 0);
}

TEST_F(Cursor, WalkIsNotDisturbedByUpdatesOfTheRecordsWalked)
{
    TCursor cursor;
    ASSERT_TRUE(cursor.open(":WORK:KEYED"));
    ASSERT_TRUE(cursor.edit());
    // Each move posts the change to the record before it, and the last one is posted by endEdit.
    // The key is left alone, so no record changes its place and the numbers stay valid during the
    // loop.
    for (long i = 1; i <= cursor.nRecords(); ++i) {
        ASSERT_TRUE(cursor.moveToRecNo(i));
        cursor.setFieldValue("Value", "seen " + std::to_string(i));
    }
    ASSERT_TRUE(cursor.endEdit());
    EXPECT_EQ(column(":WORK:KEYED", "Value"),
              (std::vector<std::string>{"seen 1", "seen 2", "seen 3", "seen 4"}));
}

// A walk through a table, and the record after the second that another
// program deletes while the walk stands on the second.
struct WalkCase {
    const char *name;
    const char *table;
    // The name expected in record 2, checked first so that the deletion surely happens ahead of
    // the cursor.
    const char *second;
    const char *deleted;
    // The name the next step must reach, which stood fourth before the deletion.
    const char *then;
};

// Runs the same walk over the keyed and the unkeyed table that SetUp makes.
class WalkAfterAnotherProgram : public Cursor, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(WalkAfterAnotherProgram, SeesItsCommitOnceTheReadSnapshotEnds)
{
    const WalkCase &row = GetParam();
    TCursor cursor;
    ASSERT_TRUE(cursor.open(std::string(":WORK:") + row.table));
    ASSERT_TRUE(cursor.nextRecord());
    ASSERT_EQ(cursor.fieldValue("Name"), row.second);
    int status = 0;
    std::string out = tabletest::run("sqlite3 " + tabletest::shellQuoted(path(std::string(row.table) + ".DB")) +
                                         " \"DELETE FROM corvane_records WHERE Name = '" + row.deleted + "'\" 2>&1",
                                     &status);
    ASSERT_EQ(status, 0) << out;
    // Without this the cursor could go on reading from a snapshot taken before the deletion.
    host::tables::TableFileCache::instance().endReadSnapshots();
    // The step has to look for what follows the current record now: from "c" in the keyed table it
    // passes the deleted "m" and lands on "x".
    ASSERT_TRUE(cursor.nextRecord()) << host::lastError();
    EXPECT_EQ(cursor.fieldValue("Name"), row.then);
}

INSTANTIATE_TEST_SUITE_P(Tables, WalkAfterAnotherProgram,
                         ::testing::Values(WalkCase{"Keyed", "KEYED", "c", "m", "x"},
                                           WalkCase{"InInsertionOrder", "PLAIN", "c", "x", "a"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

// Uses the base fixture directly, as no table is needed. A UIObject that belongs to no running
// form is refused without raising, and the cursor stays unassigned.
TEST_F(TableTest, AttachWithoutARunningFormAnswersFalseWithAReason)
{
    TCursor cursor;
    EXPECT_FALSE(cursor.attach(host::UIObject()));
    EXPECT_FALSE(host::lastError().empty());
    EXPECT_FALSE(cursor.isAssigned());
}

} // namespace
