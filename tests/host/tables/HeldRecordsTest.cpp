// A work table written again with its layout holds the new records in
// memory: the program's cursors read them as they would the file, and the
// file gets them before anything else sees it.

#include "TableTestSupport.h"

#include "tables/TableFileCache.h"
#include "tables/TableWriter.h"
#include "tables/UserWait.h"

#include "host/Tables.h"
#include "host/frontend/TableSelection.h"

#include <gtest/gtest.h>

namespace {

using host::tables::TableFileCache;
using host::tables::writeTable;
using Rows = std::vector<std::vector<std::string>>;

struct Listing {
    const char *name;
    std::vector<host::FieldDef> fields;
    std::vector<std::string> key;
    Rows rows;
};

// Everything a cursor shows of a table: each record by stepping and by
// number, its number, and the record each value of the first field locates.
std::vector<std::string> shown(const std::string &table, const std::string &field)
{
    std::vector<std::string> seen;
    host::TCursor cursor;
    if (!cursor.open(table)) {
        ADD_FAILURE() << host::lastError();
        return seen;
    }
    const long records = cursor.nRecords();
    seen.push_back("records " + std::to_string(records));
    const std::vector<std::string> names = cursor.fieldNames();
    auto record = [&] {
        std::string text = std::to_string(cursor.recNo()) + ":";
        for (const std::string &name : names)
            text += " " + cursor.fieldValue(name);
        return text;
    };
    for (long i = 1; i <= records; ++i) {
        seen.push_back(record());
        if (i < records) {
            EXPECT_TRUE(cursor.nextRecord()) << host::lastError();
        }
    }
    for (long i = records; i >= 1; --i) {
        EXPECT_TRUE(cursor.moveToRecNo(i)) << host::lastError();
        seen.push_back("at " + record());
    }
    const std::vector<std::string> firsts = {"a", "b", "c", "zz", ""};
    for (const std::string &value : firsts)
        seen.push_back("locate " + value + " " + (cursor.locate(field, value) ? record() : "none"));
    return seen;
}

// What the file holds, read by SQLite's shell after the program let it go.
std::string fileRows(const std::string &file)
{
    TableFileCache::instance().releaseIdle();
    int status = 0;
    std::string out = tabletest::run("sqlite3 " + tabletest::shellQuoted(file) +
                                         " 'SELECT * FROM corvane_records' 2>&1",
                                     &status);
    EXPECT_EQ(status, 0) << out;
    return out;
}

bool isHolding(const std::string &file)
{
    auto opened = TableFileCache::instance().open(file);
    return opened && (*opened)->isHolding();
}

class HeldRecords : public tabletest::TableTest,
                    public ::testing::WithParamInterface<Listing> {};

// The same rows written into an ordinary table and, over an earlier
// listing, into a work table: the cursors see the same records in the same
// order, by number and by value, keys replaced as the file replaces them.
TEST_P(HeldRecords, ReadAsTheFileWouldGiveThem)
{
    const Listing &listing = GetParam();
    const std::string wrk = std::string(":WORK:WRK$") + listing.name;
    const std::string ordinary = std::string(":WORK:") + listing.name;
    const Rows earlier = {listing.rows.back()};
    ASSERT_TRUE(writeTable(wrk, listing.fields, listing.key, earlier));
    ASSERT_TRUE(writeTable(wrk, listing.fields, listing.key, listing.rows));
    ASSERT_TRUE(writeTable(ordinary, listing.fields, listing.key, listing.rows));
    ASSERT_TRUE(isHolding(path(std::string("WRK$") + listing.name + ".DB")));

    const std::string field = listing.fields.front().name;
    EXPECT_EQ(shown(wrk, field), shown(ordinary, field));
    EXPECT_EQ(fileRows(path(std::string("WRK$") + listing.name + ".DB")),
              fileRows(path(std::string(listing.name) + ".DB")));
}

const Listing listings[] = {
    {"CODE", {{"Object", "A32"}, {"MethodName", "A32"}, {"Source", "M64"}}, {},
     {{"b", "m", "text 1"}, {"a", "", "text 2"}, {"c", "n", ""}, {"a", "o", "text\n4"}}},
    {"UIOS", {{"ObjectName", "A32"}, {"ObjectClass", "A16"}}, {"ObjectName"},
     {{"c", "Button"}, {"a", "Field"}, {"b", "Box"}, {"a", "Again"}, {"", "Blank"}, {"B", "Upper"}}},
    {"PAIR", {{"First", "A8"}, {"Second", "A8"}, {"Count", "I"}}, {"First", "Second"},
     {{"b", "x", "1"}, {"a", "y", "2"}, {"a", "x", "3"}, {"b", "x", "4"}}},
};

INSTANTIATE_TEST_SUITE_P(Tables, HeldRecords, ::testing::ValuesIn(listings),
                         [](const auto &info) { return std::string(info.param.name); });

class HeldWorkTable : public tabletest::TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        ASSERT_TRUE(writeTable(kTable, kFields, {}, {{"old", "listing"}}));
        ASSERT_TRUE(writeTable(kTable, kFields, {}, {{"new", "one"}, {"new", "two"}}));
        ASSERT_TRUE(isHolding(file()));
    }

    std::string file() const { return path("WRK$CODE.DB"); }

    static constexpr const char *kTable = ":WORK:WRK$CODE";
    const std::vector<host::FieldDef> kFields = {{"Object", "A32"}, {"Source", "M64"}};
};

TEST_F(HeldWorkTable, ReachesTheFileWhenTheConnectionCloses)
{
    EXPECT_EQ(fileRows(file()), "new|one\nnew|two\n");
}

TEST_F(HeldWorkTable, ReachesTheFileAtTheEndOfTheAction)
{
    EXPECT_TRUE(TableFileCache::instance().letGoOfScratchTables().empty());
    EXPECT_FALSE(isHolding(file()));
    EXPECT_EQ(fileRows(file()), "new|one\nnew|two\n");
}

TEST_F(HeldWorkTable, IsWhatACopyOfTheTableHolds)
{
    ASSERT_TRUE(host::copy(kTable, ":WORK:SYS$CODE")) << host::lastError();
    EXPECT_EQ(fileRows(path("SYS$CODE.DB")), "new|one\nnew|two\n");
}

// A table view opens while the host waits for the user; its sorts and
// filters read the file through a connection of their own.
TEST_F(HeldWorkTable, IsWhatATableViewShows)
{
    host::tables::beforeWaitingForUser();
    host::TableSelection selection;
    ASSERT_TRUE(selection.open(file())) << host::lastError();
    EXPECT_EQ(selection.recordCount(), 2);
    EXPECT_EQ(selection.rows(0, 5), (Rows{{"new", "one"}, {"new", "two"}}));
    ASSERT_TRUE(selection.select(1, host::TableSelection::Order::Descending, "o"))
        << host::lastError();
    EXPECT_EQ(selection.rows(0, 5), (Rows{{"new", "two"}, {"new", "one"}}));
}

// An edit changes the held records as it would the file's.
TEST_F(HeldWorkTable, IsWhatAnEditChanges)
{
    {
        host::TCursor cursor;
        ASSERT_TRUE(cursor.open(kTable));
        ASSERT_TRUE(cursor.nextRecord()); // onto "two"
        ASSERT_TRUE(cursor.edit()) << host::lastError();
        cursor.setFieldValue("Source", "changed");
        ASSERT_TRUE(cursor.insertRecord()) << host::lastError();
        cursor.setFieldValue("Object", "added");
        ASSERT_TRUE(cursor.endEdit()) << host::lastError();
    }
    EXPECT_EQ(column(kTable, "Source"), (std::vector<std::string>{"one", "changed", ""}));
    EXPECT_EQ(fileRows(file()), "new|one\nnew|changed\nadded|\n");
}

// A listing with a layout of its own is written, in place of the records
// held.
TEST_F(HeldWorkTable, GiveWayToAListingOfAnotherLayout)
{
    ASSERT_TRUE(writeTable(kTable, {{"Other", "A8"}}, {}, {{"x"}, {"y"}}));
    EXPECT_FALSE(isHolding(file()));
    EXPECT_EQ(column(kTable, "Other"), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(fileRows(file()), "x\ny\n");
}

// A listing that fails halfway leaves the held records as they were,
// whether it was to be held too or written with a layout of its own.
TEST_F(HeldWorkTable, StayWhenTheNextListingFails)
{
    const std::vector<std::vector<host::FieldDef>> layouts = {kFields, {{"Object", "A32"}}};
    for (const std::vector<host::FieldDef> &fields : layouts) {
        SCOPED_TRACE(fields.size());
        host::tables::TableWriter writer;
        ASSERT_TRUE(writer.begin(kTable, fields)) << host::lastError();
        std::vector<std::string> row(fields.size(), "next");
        ASSERT_TRUE(writer.addRow(row));
        row[0] = std::string(33, 'x');
        ASSERT_FALSE(writer.addRow(row));
        ASSERT_FALSE(writer.commit());
        EXPECT_TRUE(isHolding(file()));
        EXPECT_EQ(column(kTable, "Source"), (std::vector<std::string>{"one", "two"}));
    }
    EXPECT_EQ(fileRows(file()), "new|one\nnew|two\n");
}

} // namespace
