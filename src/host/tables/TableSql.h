#pragma once

#include "tables/TableSchema.h"

#include <string>

namespace host::tables {

// The statements a table file prepares, one for each operation on its
// records and its transactions.
enum class TableSql {
    Fetch, First, Next, Walk, Previous, Insert, Replace, Update, Delete, DeleteAll, KeyExists,
    Count, Order, NumberOf, DataVersion, Begin, BeginRead, Commit, Rollback, Savepoint, Release,
    RollbackTo,
    Count_
};

// The statement's text for a table of that layout: identifiers quoted,
// every value a parameter. A record is given by its key in a keyed table
// (?1 .. ?k, or after the n values in an update), by its rowid in another.
// Steps are keyset steps: the record after (or before) a given one in table
// order, found through the key's index, so a step costs the same anywhere.
std::string tableSql(TableSql which, const TableSchema &schema);

} // namespace host::tables
