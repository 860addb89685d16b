/*
 * Checks that a sorted and filtered view of one table shows the right records in the right order.
 * The fixture builds a five-record table through the host's own write calls and opens a selection
 * on its file. Most tests then call select() with a field, an order and a filter text, and compare
 * the key column of the shown rows. Two parameterised suites take sorting and filtering one at a
 * time; the single tests cover what happens around them, such as a sort stopped midway, a refresh
 * after a write, and the promise that reading changes nothing on disk.
 */
#include "TableTestSupport.h"

#include "tables/Sqlite.h"

#include "host/frontend/TableSelection.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

using host::TableSelection;
using tabletest::TableTest;

namespace {

using Order = TableSelection::Order;

// One field of every shown row.
std::vector<std::string> shownColumn(TableSelection &selection, int field)
{
    std::vector<std::string> values;
    // All shown rows are asked for in one call. at() throws on a field index past the row, so a
    // wrong index fails the test instead of reading out of bounds.
    for (const auto &row : selection.rows(0, int(selection.rowCount())))
        values.push_back(row.at(std::size_t(field)));
    return values;
}

struct FileState {
    // The -1 stays when stat() fails, which keeps a missing file distinct from an empty one of
    // size 0. A WAL that appears between two calls therefore counts as a change.
    long size = -1;
    long modified = -1;
    std::string schema;
    bool operator==(const FileState &) const = default;
};

// What a write would change: the size and time of the file and of its WAL,
// and the schema (an index added), read through a connection of its own.
std::vector<FileState> stateOf(const std::string &path)
{
    std::vector<FileState> states;
    for (const std::string &file : {path, path + "-wal"}) {
        FileState state;
        struct stat info {};
        if (::stat(file.c_str(), &info) == 0) {
            state.size = long(info.st_size);
            // Seconds and nanoseconds are joined in one number, so 2 s and 5 ns give
            // 2'000'000'005, and two writes within the same second can still be told apart.
            state.modified = long(info.st_mtim.tv_sec) * 1'000'000'000L + info.st_mtim.tv_nsec;
        }
        // Pushed even when stat() failed, so the result has two entries in a fixed order, the
        // table file first and its WAL second.
        states.push_back(state);
    }
    // Both files are measured before this connection opens, because opening a database in WAL mode
    // can itself create the -wal file.
    host::tables::Connection db(path, SQLITE_OPEN_READONLY);
    host::tables::Statement schema(
        db.get(), "SELECT group_concat(type || ' ' || name, ';') FROM sqlite_master");
    host::tables::Statement::Use use(schema);
    if (use.step())
        states.front().schema = use.columnText(0);
    return states;
}

// The keyed table: No, Name (sorted without regard to case, with ties),
// Size (a number), Done (a logical), Note (a memo).
class Selection : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        // The rows are chosen for the tests below: "bolt" twice and "Anchor"/"anchor" give two
        // ties, record 4 has a blank number and a blank logical, and the memos hold a percent
        // sign, an underscore, a line break and a tab. Changing a value here changes the expected
        // keys of the sort and filter cases.
        makeTable(":WORK:PARTS",
                  {{"No", "I"}, {"Name", "A20"}, {"Size", "N"}, {"Done", "L"}, {"Note", "M20"}},
                  {"No"},
                  {{"1", "bolt", "2.5", "True", "a 50% share"},
                   {"2", "Anchor", "10", "False", "line one\nline two"},
                   {"3", "bolt", "1", "False", ""},
                   {"4", "Crank", "", "", "under_score"},
                   {"5", "anchor", "7", "True", "tab\there"}});
        // An ASSERT inside makeTable() returns only from makeTable(), so its failure has to be
        // checked here to stop the set-up.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(m_selection.open(path("PARTS.DB"))) << host::lastError();
    }

    // Destroyed after TearDown() but before the base's m_dir, so the temporary directory outlives
    // the open selection.
    TableSelection m_selection;
};

TEST_F(Selection, OpensInTableOrderWithEveryField)
{
    EXPECT_EQ(m_selection.fieldNames(),
              (std::vector<std::string>{"No", "Name", "Size", "Done", "Note"}));
    EXPECT_EQ(m_selection.recordCount(), 5);
    EXPECT_EQ(m_selection.rowCount(), 5);
    // Field indexes count from 0: 1 is the A20 field Name, 4 the M20 field Note.
    EXPECT_FALSE(m_selection.isMemo(1));
    EXPECT_TRUE(m_selection.isMemo(4));
    EXPECT_EQ(shownColumn(m_selection, 0), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    const auto rows = m_selection.rows(1, 1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"2", "Anchor", "10", "False", "line one\nline two"}));
    // The second argument is a count, cut to what is left: from row 4 only one of the ten rows
    // exists, and a start just past the end gives an empty result.
    EXPECT_EQ(m_selection.rows(4, 10).size(), 1u);
    EXPECT_TRUE(m_selection.rows(5, 10).empty());
}

struct SortCase {
    const char *name;
    int field;
    Order order;
    std::vector<std::string> keys; // No of the rows, in the order shown
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in a failure instead
// of the raw bytes of the struct.
void PrintTo(const SortCase &c, std::ostream *os)
{
    *os << c.name;
}

class Sorting : public Selection, public ::testing::WithParamInterface<SortCase> {};

// Ties stay in table (key) order whichever way the field is sorted.
TEST_P(Sorting, ShowsTheRecordsInTheOrderAskedTiesInKeyOrder)
{
    const SortCase &c = GetParam();
    ASSERT_TRUE(m_selection.select(c.field, c.order, "")) << host::lastError();
    EXPECT_EQ(shownColumn(m_selection, 0), c.keys);
    EXPECT_EQ(m_selection.rowCount(), 5);
    EXPECT_EQ(m_selection.order(), c.order);
}

// By name the groups are anchor (2, 5), bolt (1, 3) and Crank (4). Descending turns the groups
// round but not the records inside them, hence 4, 1, 3, 2, 5. Sizes compare as numbers, 1 < 2.5 <
// 7 < 10, where text order would put "10" before "2.5". A blank sorts below every value, so record
// 4 comes first ascending and last descending. With Order::Table the field given has no effect.
INSTANTIATE_TEST_SUITE_P(
    Fields, Sorting,
    ::testing::Values(
        SortCase{"NameAscending", 1, Order::Ascending, {"2", "5", "1", "3", "4"}},
        SortCase{"NameDescending", 1, Order::Descending, {"4", "1", "3", "2", "5"}},
        SortCase{"SizeAscendingBlankFirst", 2, Order::Ascending, {"4", "3", "1", "5", "2"}},
        SortCase{"SizeDescending", 2, Order::Descending, {"2", "5", "1", "3", "4"}},
        SortCase{"DoneAscending", 3, Order::Ascending, {"4", "2", "3", "1", "5"}},
        SortCase{"TableOrderAgain", 1, Order::Table, {"1", "2", "3", "4", "5"}}),
    [](const auto &info) { return std::string(info.param.name); });

struct FilterCase {
    const char *name;
    const char *text;
    std::vector<std::string> keys;
};

void PrintTo(const FilterCase &c, std::ostream *os)
{
    *os << c.name;
}

class Filtering : public Selection, public ::testing::WithParamInterface<FilterCase> {};

// A filter looks through every field as it is shown, memos included;
// LIKE's own wildcards are plain characters in it.
TEST_P(Filtering, ShowsOnlyTheRecordsHoldingTheText)
{
    const FilterCase &c = GetParam();
    // Field -1 goes with Order::Table: no field is sorted, so the matches come in key order.
    ASSERT_TRUE(m_selection.select(-1, Order::Table, c.text)) << host::lastError();
    EXPECT_EQ(shownColumn(m_selection, 0), c.keys);
    // The filter narrows rowCount(), while recordCount() still tells the size of the whole table.
    EXPECT_EQ(m_selection.rowCount(), long(c.keys.size()));
    EXPECT_EQ(m_selection.recordCount(), 5);
}

// Were "%" taken as a wildcard it would match all five records, and so would "_", as each has at
// least one character; the single expected key shows that they are matched literally. "zzz" checks
// that no match is a success with no rows, not a failure.
INSTANTIATE_TEST_SUITE_P(
    Texts, Filtering,
    ::testing::Values(FilterCase{"LetterCaseIgnored", "ANCH", {"2", "5"}},
                      FilterCase{"InAMemo", "line two", {"2"}},
                      FilterCase{"ANumberAsShown", "2.5", {"1"}},
                      FilterCase{"AWholeNumberAsShown", "10", {"2"}},
                      FilterCase{"ALogicalAsShown", "true", {"1", "5"}},
                      FilterCase{"PercentIsPlain", "%", {"1"}},
                      FilterCase{"UnderscoreIsPlain", "_", {"4"}},
                      FilterCase{"ATab", "\t", {"5"}},
                      FilterCase{"Nothing", "zzz", {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Selection, FilterAndSortTogether)
{
    // The "l" is found in "bolt" (1 and 3) and in "False" and "line one" of record 2, but nowhere
    // in 4 or 5. Descending by name then puts both bolts before Anchor.
    ASSERT_TRUE(m_selection.select(1, Order::Descending, "l")) << host::lastError();
    EXPECT_EQ(shownColumn(m_selection, 0), (std::vector<std::string>{"1", "3", "2"}));
    EXPECT_EQ(m_selection.filter(), "l");
    EXPECT_EQ(m_selection.sortField(), 1);
}

TEST_F(Selection, StoppedSortLeavesWhatWasShown)
{
    ASSERT_TRUE(m_selection.select(1, Order::Ascending, "")) << host::lastError();
    // A table large enough that the sort asks its progress at least once.
    makeTable(":WORK:BIG", {{"Name", "A20"}}, {});
    ASSERT_FALSE(HasFatalFailure());
    {
        host::TCursor cursor;
        ASSERT_TRUE(cursor.open(":WORK:BIG"));
        ASSERT_TRUE(cursor.edit());
        for (int i = 0; i < 20000; ++i) {
            ASSERT_TRUE(cursor.insertRecord());
            cursor.setFieldValue("Name", "n" + std::to_string(i % 997));
        }
        ASSERT_TRUE(cursor.endEdit()) << host::lastError();
    }
    TableSelection big;
    ASSERT_TRUE(big.open(path("BIG.DB"))) << host::lastError();
    // The filter leaves n1, n10 to n19 and n100 to n199. As text, "n1" sorts before the longer
    // names it begins, which is why it is expected in the first row below.
    ASSERT_TRUE(big.select(0, Order::Ascending, "n1"));
    const long filtered = big.rowCount();
    int asked = 0;
    // The callback returns false on its first call (1 < 1), which stops the sort. The count
    // checked next proves that the failure came after the callback was asked.
    EXPECT_FALSE(big.select(0, Order::Descending, "", [&] { return ++asked < 1; }));
    EXPECT_GE(asked, 1);
    EXPECT_EQ(big.rowCount(), filtered);
    EXPECT_EQ(big.order(), Order::Ascending);
    EXPECT_EQ(big.filter(), "n1");
    EXPECT_EQ(big.rows(0, 1).at(0).at(0), "n1");
}

TEST_F(Selection, RefreshShowsWhatTheTableHoldsNow)
{
    ASSERT_TRUE(m_selection.select(1, Order::Ascending, "anchor")) << host::lastError();
    ASSERT_EQ(m_selection.rowCount(), 2);
    host::TCursor cursor;
    ASSERT_TRUE(cursor.open(":WORK:PARTS"));
    ASSERT_TRUE(cursor.edit());
    ASSERT_TRUE(cursor.insertRecord());
    cursor.setFieldValue("No", "6");
    cursor.setFieldValue("Name", "ANCHOR");
    ASSERT_TRUE(cursor.endEdit()) << host::lastError();
    // Refresh keeps the sort and the filter: the new "ANCHOR" passes the filter, ties with records
    // 2 and 5, and lands last by its key 6.
    ASSERT_TRUE(m_selection.refresh()) << host::lastError();
    EXPECT_EQ(shownColumn(m_selection, 0), (std::vector<std::string>{"2", "5", "6"}));
    EXPECT_EQ(m_selection.recordCount(), 6);
}

// Sorting and filtering write nothing: no index, no page, not even the WAL.
TEST_F(Selection, ReadingNeverWritesTheTableFile)
{
    host::tables::TableFileCache::instance().endReadSnapshots();
    const std::vector<FileState> before = stateOf(path("PARTS.DB"));
    // A non-empty schema shows that the file was really read; two failed reads would compare equal
    // and prove nothing.
    ASSERT_NE(before.front().schema, "");
    for (int field = 0; field < 5; ++field) {
        ASSERT_TRUE(m_selection.select(field, Order::Ascending, "")) << host::lastError();
        ASSERT_TRUE(m_selection.select(field, Order::Descending, "a")) << host::lastError();
        m_selection.rows(0, 5);
    }
    ASSERT_TRUE(m_selection.select(-1, Order::Table, "")) << host::lastError();
    host::tables::TableFileCache::instance().endReadSnapshots();
    EXPECT_EQ(stateOf(path("PARTS.DB")), before);
}

// A table without a key keeps the order its records were added in, and a
// sort's ties follow it.
TEST_F(Selection, TableWithoutKeyBreaksTiesInTheOrderAdded)
{
    makeTable(":WORK:LOG", {{"What", "A10"}, {"Seq", "I"}}, {},
              {{"b", "1"}, {"a", "2"}, {"b", "3"}, {"a", "4"}});
    ASSERT_FALSE(HasFatalFailure());
    TableSelection log;
    ASSERT_TRUE(log.open(path("LOG.DB"))) << host::lastError();
    // Seq numbers the records as they were added, so the b group shows as 1, 3 and the a group as
    // 2, 4, though the sort is descending.
    ASSERT_TRUE(log.select(0, Order::Descending, "")) << host::lastError();
    EXPECT_EQ(shownColumn(log, 1), (std::vector<std::string>{"1", "3", "2", "4"}));
    ASSERT_TRUE(log.select(0, Order::Ascending, "a")) << host::lastError();
    EXPECT_EQ(shownColumn(log, 1), (std::vector<std::string>{"2", "4"}));
}

TEST_F(Selection, MissingTableIsRefusedWithItsReason)
{
    TableSelection missing;
    // Cleared first, so that a reason found afterwards must come from this open().
    host::setLastError("");
    EXPECT_FALSE(missing.open(path("NOSUCH.DB")));
    EXPECT_FALSE(host::lastError().empty());
    EXPECT_FALSE(missing.isOpen());
    EXPECT_FALSE(missing.select(0, Order::Ascending, ""));
}

} // namespace
