// Emptying a whole table. SQLite empties a table by going through every page
// of it to free the page: on a catalogue of 10,000 forms (240 MB) that read
// the whole file again before a Get could write its first record. Outside a
// transaction the host writes over the file a copy of the table without any
// records instead (SQLite's backup, one transaction like any other commit):
// the same layout, field list and marks, in as many pages as an empty table
// has, whatever the table held. Readers in other connections see the table
// emptied as after any commit; the pages that held the records are dropped
// when the WAL is next copied into the file.

#include "tables/TableFile.h"

#include "tables/TableSql.h"

#include <string>

namespace host::tables {

namespace {

// The table of `db` without its records, in memory: the same page size and
// marks, every table and index made by the same statements, the field list
// copied.
Connection emptyCopyOf(sqlite3 *db)
{
    Connection copy(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    copy.exec("PRAGMA page_size=" + std::to_string(pragmaNumber(db, "page_size")));
    copy.exec("PRAGMA application_id=" + std::to_string(pragmaNumber(db, "application_id")));
    copy.exec("PRAGMA user_version=" + std::to_string(pragmaNumber(db, "user_version")));
    {
        Statement schema(db, "SELECT sql FROM sqlite_schema WHERE sql IS NOT NULL ORDER BY rowid");
        Statement::Use use(schema);
        while (use.step())
            copy.exec(use.columnText(0));
    }
    Statement fields(db, "SELECT position, name, type, key_position FROM corvane_fields");
    Statement add(copy.get(), "INSERT INTO corvane_fields VALUES (?1, ?2, ?3, ?4)");
    Statement::Use field(fields);
    while (field.step()) {
        Statement::Use use(add);
        use.bindInt(1, field.columnInt(0));
        const std::string name = field.columnText(1);
        const std::string type = field.columnText(2);
        use.bindText(2, name);
        use.bindText(3, type);
        if (field.columnIsNull(3))
            use.bindNull(4);
        else
            use.bindInt(4, field.columnInt(3));
        use.run();
    }
    return copy;
}

} // namespace

bool TableFile::emptiesByCopy()
{
    return pragmaText(db(), "journal_mode") == "wal" && pragmaText(db(), "encoding") == "UTF-8" &&
           pragmaNumber(db(), "auto_vacuum") == 0;
}

void TableFile::empty()
{
    checkUsable();
    if (m_readOnly)
        throw SqlError(SQLITE_READONLY, readOnlyReason());
    if (m_inTransaction || !emptiesByCopy()) {
        WriteScope scope(*this);
        removeAll();
        scope.commit();
        return;
    }
    endRead();
    endWalks();
    const WriteLocks::Hold hold = WriteLocks::instance().holdFor(m_path);
    Connection copy = emptyCopyOf(db());
    sqlite3_backup *backup = sqlite3_backup_init(db(), "main", copy.get(), "main");
    if (!backup)
        throwSqlError(sqlite3_extended_errcode(db()), db());
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    invalidate();
    if (stepped != SQLITE_DONE)
        throwSqlError(stepped, db());
    if (finished != SQLITE_OK)
        throwSqlError(finished, db());
    m_count = 0;
}

} // namespace host::tables
