/*
 * Checks the SQL text generated for a table layout, both by letting SQLite prepare it and by
 * looking for fragments in it. The parameterised test creates an empty in-memory records table for
 * a keyed and an unkeyed layout, then walks through the statement kinds and compares the number of
 * bound values with what the kind calls for. The plain test pins down quoting, parameter numbering
 * and the choice between key and rowid.
 */
#include "tables/Sqlite.h"
#include "tables/TableSql.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <string>

namespace host::tables {
namespace {

struct Layout {
    const char *name;
    std::vector<FieldDef> fields;
    std::vector<std::string> key;
};

void PrintTo(const Layout &layout, std::ostream *os)
{
    *os << layout.name;
}

class TableSqlText : public ::testing::TestWithParam<Layout> {
protected:
    TableSchema schema() const
    {
        auto schema = TableSchema::fromDefinition(GetParam().fields, GetParam().key);
        // A non-fatal EXPECT, since ASSERT cannot be used in a function that returns a value; the
        // caller goes on with an empty schema.
        EXPECT_TRUE(schema) << schema.reason();
        return schema ? *schema : TableSchema();
    }
};

// Every statement is valid SQL for the layout: it prepares against a
// records table of that layout, and asks for as many values as it says.
TEST_P(TableSqlText, EveryStatementPreparesAgainstItsLayout)
{
    const TableSchema layout = schema();
    Connection db(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    db.exec(layout.recordsTableSql());
    // A keyed record is found by one value per key field, an unkeyed one by its rowid alone, so k
    // is then 1.
    const std::size_t n = layout.fields.size(), k = layout.isKeyed() ? layout.keyCount : 1;
    // Relies on the enumerators running from 0 up to Count_. A new kind is tested without being
    // added here, but the switch below expects no parameters of it unless it gets a case.
    for (int i = 0; i < int(TableSql::Count_); ++i) {
        const auto which = TableSql(i);
        if (which == TableSql::Release || which == TableSql::RollbackTo || which == TableSql::Commit ||
            which == TableSql::Rollback)
            continue; // they need a transaction or a savepoint open
        const std::string sql = tableSql(which, layout);
        sqlite3_stmt *statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &statement, nullptr), SQLITE_OK)
            << sql << ": " << sqlite3_errmsg(db.get());
        const int parameters = sqlite3_bind_parameter_count(statement);
        sqlite3_finalize(statement);
        switch (which) {
        case TableSql::Insert:
        case TableSql::Replace: EXPECT_EQ(parameters, int(n)) << sql; break;
        // The new field values and the key of the record to change: 3 + 2 = 5 for the keyed
        // layout, 2 + 1 = 3 for the other.
        case TableSql::Update: EXPECT_EQ(parameters, int(n + k)) << sql; break;
        case TableSql::Fetch:
        case TableSql::Next:
        case TableSql::Walk:
        case TableSql::Previous:
        case TableSql::Delete:
        case TableSql::KeyExists:
        case TableSql::NumberOf: EXPECT_EQ(parameters, int(k)) << sql; break;
        default: EXPECT_EQ(parameters, 0) << sql;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, TableSqlText,
    ::testing::Values(Layout{"Keyed", {{"Form", "A64"}, {"Object \"x\"", "A32"}, {"Source", "M64"}},
                             {"Form", "Object \"x\""}},
                      Layout{"InInsertionOrder", {{"Name", "A20"}, {"Count", "N"}}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TableSql, NamesAreQuotedAndRecordsFoundByKeyOrRowid)
{
    const auto keyed = TableSchema::fromDefinition({{"Form", "A64"}, {"Obj\"ect", "A32"}}, {"Form"});
    ASSERT_TRUE(keyed) << keyed.reason();
    // A double quote inside an SQL identifier is written twice.
    EXPECT_NE(tableSql(TableSql::Insert, *keyed).find("\"Obj\"\"ect\""), std::string::npos);
    EXPECT_NE(tableSql(TableSql::Fetch, *keyed).find("(\"Form\") = (?1)"), std::string::npos)
        << tableSql(TableSql::Fetch, *keyed);
    // The two field values take ?1 and ?2, so the key starts at ?3.
    EXPECT_NE(tableSql(TableSql::Update, *keyed).find("= (?3)"), std::string::npos)
        << tableSql(TableSql::Update, *keyed);
    const auto plain = TableSchema::fromDefinition({{"Name", "A20"}}, {});
    ASSERT_TRUE(plain) << plain.reason();
    EXPECT_NE(tableSql(TableSql::Fetch, *plain).find("rowid = ?1"), std::string::npos)
        << tableSql(TableSql::Fetch, *plain);
    EXPECT_NE(tableSql(TableSql::First, *plain).find("ORDER BY rowid"), std::string::npos)
        << tableSql(TableSql::First, *plain);
    // IMMEDIATE takes SQLite's write lock at the start of the transaction, not at its first write.
    EXPECT_EQ(tableSql(TableSql::Begin, *plain), "BEGIN IMMEDIATE");
}

} // namespace
} // namespace host::tables
