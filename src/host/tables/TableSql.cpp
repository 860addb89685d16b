/*
 * Builds the SQL text for each operation on a table from its schema alone, without touching a
 * database. The parts that differ between a keyed table and one without a key (position, key
 * parameters, order) are worked out first, and the switch then puts them together, so both kinds
 * share nearly every statement.
 */
#include "tables/TableSql.h"

#include "tables/RecordSql.h"

namespace host::tables {

namespace {

// Numbered parameters from `from` on: placeholders(3, 2) gives "?3, ?4", and a count of 0 gives
// "".
std::string placeholders(std::size_t from, std::size_t count)
{
    std::string sql;
    for (std::size_t i = 0; i < count; ++i)
        sql += (i ? ", ?" : "?") + std::to_string(from + i);
    return sql;
}

} // namespace

std::string tableSql(TableSql which, const TableSchema &s)
{
    const std::size_t n = s.fields.size(), k = s.keyCount;
    const bool keyed = s.isKeyed();
    const std::string records = kRecordsTable;
    const std::string keyColumns = joinQuoted(s, 0, k, ", ");
    const std::string columns = recordColumns(s);
    const std::string orderBy = tableOrder(s);
    // DESC applies to one column only, so each key column needs its own.
    const std::string orderByDesc = keyed ? joinQuoted(s, 0, k, ", ", " DESC") : "rowid DESC";
    // Keyset steps: the record after (or before) the given one in table order,
    // found through the key's index, so a step costs the same at any place.
    const std::string position = keyed ? "(" + keyColumns + ")" : "rowid";
    // With two key columns a step reads (a, b) > (?1, ?2), a row value comparison: b decides only
    // where a is equal.
    const std::string keyValues = keyed ? "(" + placeholders(1, k) + ")" : "?1";
    switch (which) {
    case TableSql::Fetch:
        return "SELECT " + columns + " FROM " + records + " WHERE " + position + " = " + keyValues;
    case TableSql::First: return "SELECT " + columns + " FROM " + records + " ORDER BY " + orderBy + " LIMIT 1";
    case TableSql::Next:
        return "SELECT " + columns + " FROM " + records + " WHERE " + position + " > " + keyValues +
               " ORDER BY " + orderBy + " LIMIT 1";
    // Next without the limit: one statement runs on to the table's end.
    case TableSql::Walk:
        return "SELECT " + columns + " FROM " + records + " WHERE " + position + " > " + keyValues +
               " ORDER BY " + orderBy;
    case TableSql::Previous:
        return "SELECT " + columns + " FROM " + records + " WHERE " + position + " < " + keyValues +
               " ORDER BY " + orderByDesc + " LIMIT 1";
    case TableSql::Insert:
    case TableSql::Replace:
        return std::string(which == TableSql::Replace ? "INSERT OR REPLACE" : "INSERT") + " INTO " + records +
               "(" + joinQuoted(s, 0, n, ", ") + ") VALUES(" + placeholders(1, n) + ")";
    // The bare ? of the SET list number themselves from 1 to n, so the old key follows from n + 1.
    // With 3 fields and 2 key columns the values are ?1 to ?3 and the key ?4 and ?5; a record's
    // key can thus change in the update.
    case TableSql::Update:
        return "UPDATE " + records + " SET " + joinQuoted(s, 0, n, ", ", " = ?") + " WHERE " + position +
               " = " + (keyed ? "(" + placeholders(n + 1, k) + ")" : "?" + std::to_string(n + 1));
    case TableSql::Delete: return "DELETE FROM " + records + " WHERE " + position + " = " + keyValues;
    case TableSql::DeleteAll: return "DELETE FROM " + records;
    case TableSql::KeyExists:
        return "SELECT 1 FROM " + records + " WHERE " + position + " = " + keyValues;
    case TableSql::Count: return "SELECT count(*) FROM " + records;
    case TableSql::Order:
        return "SELECT " + orderBy + " FROM " + records + " ORDER BY " + orderBy;
    // Counts the records before the given one, so the first record gives 0.
    case TableSql::NumberOf:
        return "SELECT count(*) FROM " + records + " WHERE " + position + " < " + keyValues;
    case TableSql::DataVersion: return "PRAGMA data_version";
    case TableSql::Begin: return "BEGIN IMMEDIATE";
    case TableSql::BeginRead: return "BEGIN DEFERRED";
    case TableSql::Commit: return "COMMIT";
    case TableSql::Rollback: return "ROLLBACK";
    case TableSql::Savepoint: return "SAVEPOINT host_write";
    case TableSql::Release: return "RELEASE host_write";
    // Undoes the changes but leaves the savepoint open; it still needs Release.
    case TableSql::RollbackTo: return "ROLLBACK TO host_write";
    case TableSql::Count_: break;
    }
    return {};
}

} // namespace host::tables
