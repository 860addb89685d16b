/*
 * Builds the column lists and ORDER BY terms for reading records, with joinQuoted() doing the
 * quoting for the other two functions.
 */
#include "tables/RecordSql.h"

#include "tables/Sqlite.h"

namespace host::tables {

std::string joinQuoted(const TableSchema &schema, std::size_t from, std::size_t to,
                       const char *separator, const char *suffix, const char *table)
{
    std::string sql;
    for (std::size_t i = from; i < to; ++i) {
        if (i > from)
            sql += separator;
        // With ", " between, suffix "=?" and table "r.", fields A and B give r."A"=?, r."B"=?.
        sql += table + quoteIdentifier(schema.fields[i].name) + suffix;
    }
    return sql;
}

std::string recordColumns(const TableSchema &schema)
{
    return (schema.isKeyed() ? "" : "rowid, ") + joinQuoted(schema, 0, schema.fields.size(), ", ");
}

std::string tableOrder(const TableSchema &schema, const char *table)
{
    return schema.isKeyed() ? joinQuoted(schema, 0, schema.keyCount, ", ", "", table)
                            : std::string(table) + "rowid";
}

} // namespace host::tables
