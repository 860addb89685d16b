#pragma once

#include "tables/TableSchema.h"

#include <cstddef>
#include <string>

namespace host::tables {

// Pieces of the SQL that reads a table's records, written once for every
// statement that needs them. Names are always quoted (quoteIdentifier);
// `table` qualifies each column ("r."), or is "" for none.

// The fields from..to-1, quoted, each followed by `suffix` and joined by
// `separator`.
std::string joinQuoted(const TableSchema &schema, std::size_t from, std::size_t to,
                       const char *separator, const char *suffix = "", const char *table = "");

// The columns every record read selects, as TableFile::readRecord takes them:
// a keyed table may have no rowid (WITHOUT ROWID), so its records are read
// and found by key alone.
std::string recordColumns(const TableSchema &schema);

// Table order: by key, or in the order the records were added.
std::string tableOrder(const TableSchema &schema, const char *table = "");

} // namespace host::tables
