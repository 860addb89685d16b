// A table file written anew from rows, as every listing of the host fills
// its table.

#include "tables/TableFile.h"

#include "tables/TableSql.h"

#include <utility>

namespace host::tables {

TableSchema TableFile::beginRewrite()
{
    beginWrite();
    // beginWrite() has read the layout again if another program wrote.
    return isUsable() ? m_schema : readSchema();
}

void TableFile::emptyForRewrite(TableSchema stored)
{
    if (!sameLayout(m_schema, stored))
        installSchema(std::move(stored));
    control(TableSql::DeleteAll);
    invalidate();
}

void TableFile::markAsHostTable()
{
    m_connection.exec("PRAGMA application_id=" + std::to_string(kApplicationId) +
                      "; PRAGMA user_version=" + std::to_string(kSchemaVersion) + "; " +
                      TableSchema::fieldsTableSql());
}

void TableFile::layOut(TableSchema schema, bool replacing)
{
    if (replacing) {
        // Statements on the old records table must go before it does.
        installSchema(TableSchema());
        m_connection.exec("DROP TABLE corvane_records; DELETE FROM corvane_fields");
    }
    {
        m_connection.exec(schema.recordsTableSql());
        Statement insert(db(), "INSERT INTO corvane_fields VALUES(?1, ?2, ?3, ?4)");
        for (std::size_t i = 0; i < schema.fields.size(); ++i) {
            Statement::Use use(insert);
            use.bindInt(1, std::int64_t(i) + 1);
            // Texts are bound without a copy: the notation must outlive run().
            const std::string notation = schema.fields[i].type.notation();
            use.bindText(2, schema.fields[i].name);
            use.bindText(3, notation);
            if (i < schema.keyCount)
                use.bindInt(4, std::int64_t(i) + 1);
            else
                use.bindNull(4);
            use.run();
        }
    }
    installSchema(std::move(schema));
}

Statement &TableFile::rowInsert()
{
    return statement(m_schema.isKeyed() ? TableSql::Replace : TableSql::Insert);
}

void TableFile::commitRewrite()
{
    endWalks();
    control(TableSql::Commit);
    const WriteLocks::Hold committed = endTransaction();
    m_held.reset(); // the rewrite's records replace them
    invalidate();
}

void TableFile::abandonRewrite() noexcept
{
    endWalks();
    const WriteLocks::Hold hold = endTransaction();
    if (!sqlite3_get_autocommit(db()))
        sqlite3_exec(db(), "ROLLBACK", nullptr, nullptr, nullptr);
    try {
        loadSchema();
    } catch (const SqlError &error) {
        m_broken = error.what();
    }
}

} // namespace host::tables
