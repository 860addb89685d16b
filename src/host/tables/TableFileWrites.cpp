// The writes of a table file and the transactions they run in.

#include "tables/TableFile.h"

#include "tables/TableSql.h"

#include <utility>

namespace host::tables {

// Guards insert(), update(), remove() and removeAll(). The order of the checks picks the message:
// a recorded abort reason is reported before a missing transaction is.
void TableFile::requireTransaction()
{
    checkUsable();
    if (m_readOnly)
        throw SqlError(SQLITE_READONLY, readOnlyReason());
    if (!m_abortReason.empty())
        throw SqlError(SQLITE_ABORT, m_path + ": the edit was rolled back after an earlier error: " +
                                         m_abortReason);
    if (!m_inTransaction)
        throw SqlError(SQLITE_MISUSE, m_path + ": a change outside a transaction");
    if (sqlite3_get_autocommit(db())) {
        // SQLite rolled the transaction back after a failed write (a full
        // disk can do that); the edit is lost and endEdit says so.
        m_abortReason = "an earlier write failed";
        throw SqlError(SQLITE_ABORT, m_path + ": the edit was rolled back after an earlier error");
    }
}

// Runs inside the caller's transaction, so the answer still holds when update() acts on it.
bool TableFile::keyExists(const std::vector<std::string> &values)
{
    Statement::Use use(statement(TableSql::KeyExists));
    bindKey(use.get(), values, 1);
    return use.step();
}

// Returns the new rowid for a table without a key, and 0 for a keyed one, whose records are known
// by their keys.
std::int64_t TableFile::insert(const std::vector<std::string> &values, bool *replaced)
{
    requireTransaction();
    // New keys are the rule: try the insert, and only when the key is taken
    // store the values in the record that holds it. A failed statement is
    // undone by SQLite on its own; the transaction goes on.
    bool taken = false;
    try {
        Statement::Use use(statement(TableSql::Insert));
        bindValues(use.get(), values, 1);
        use.run();
    } catch (const SqlError &error) {
        // Only a taken primary key leads on to the update. Any other failure, such as a NULL in a
        // NOT NULL key column, goes to the caller.
        if (error.code() != SQLITE_CONSTRAINT_PRIMARYKEY || !m_schema.isKeyed())
            throw;
        taken = true;
    }
    ++m_dataStamp;
    if (taken) {
        Statement::Use use(statement(TableSql::Update));
        bindValues(use.get(), values, 1);
        // The key parameters follow the values: with 5 fields, 2 of them key fields, the values
        // are 1 to 5 and the key is 6 and 7.
        bindKey(use.get(), values, int(m_schema.fields.size()) + 1);
        use.run();
        *replaced = true;
        return 0;
    }
    *replaced = false;
    // Only a new record alters the order and the count; storing over a record with the same key
    // moves nothing.
    ++m_orderStamp;
    if (m_count)
        ++*m_count;
    return m_schema.isKeyed() ? 0 : sqlite3_last_insert_rowid(db());
}

void TableFile::update(const Record &stored, const std::vector<std::string> &values)
{
    requireTransaction();
    bool keyChanged = false;
    for (std::size_t i = 0; i < m_schema.keyCount; ++i)
        keyChanged = keyChanged || values[i] != stored.values[i];
    // Only a key taken from another record needs two statements, and so a
    // savepoint of its own.
    std::optional<WriteScope> scope;
    if (keyChanged && keyExists(values)) {
        scope.emplace(*this);
        // Changing key A to B while B exists deletes B first, since the update would otherwise
        // break the primary key. Ten records become nine. The rowid of 0 is a filler: a changed
        // key means a keyed table.
        remove(Record{0, values});
    }
    {
        Statement::Use use(statement(TableSql::Update));
        bindValues(use.get(), values, 1);
        bindIdentity(use.get(), stored, int(m_schema.fields.size()) + 1);
        use.run();
    }
    // Must directly follow the update, because sqlite3_changes() tells of the latest finished
    // statement. Throwing here, before scope->commit(), also brings back the record removed above.
    if (sqlite3_changes(db()) == 0)
        throw SqlError(SQLITE_NOTFOUND, m_path + ": the record was deleted meanwhile");
    if (scope)
        scope->commit();
    ++m_dataStamp;
    if (keyChanged)
        ++m_orderStamp;
}

void TableFile::remove(const Record &which)
{
    requireTransaction();
    {
        Statement::Use use(statement(TableSql::Delete));
        bindIdentity(use.get(), which, 1);
        use.run();
    }
    // The count is adjusted only while it is known, and only if a row really went; deleting an
    // absent record is no error.
    if (sqlite3_changes(db()) > 0 && m_count)
        --*m_count;
    ++m_dataStamp;
    ++m_orderStamp;
}

void TableFile::removeAll()
{
    requireTransaction();
    Statement::Use use(statement(TableSql::DeleteAll));
    use.run();
    m_count = 0;
    ++m_dataStamp;
    ++m_orderStamp;
}

// Edits nest: the outermost one opens the transaction, inner ones only raise the depth. The depth
// goes up last, so a throw on the way leaves it unchanged.
void TableFile::beginEdit()
{
    checkUsable();
    if (m_readOnly)
        throw SqlError(SQLITE_READONLY, readOnlyReason());
    if (m_editDepth == 0) {
        settle();
        beginWrite();
        m_abortReason.clear();
    }
    ++m_editDepth;
}

void TableFile::endEdit()
{
    if (m_editDepth == 0)
        return;
    if (--m_editDepth > 0)
        return;
    // A local, so the hold is given up only on leaving the function, after the commit has
    // succeeded or failed.
    const WriteLocks::Hold hold = endTransaction();
    std::string aborted = std::exchange(m_abortReason, std::string());
    if (!aborted.empty() || sqlite3_get_autocommit(db())) {
        invalidate();
        throw SqlError(SQLITE_ABORT, m_path + ": the changes were rolled back: " +
                                         (aborted.empty() ? "the transaction ended early" : aborted));
    }
    endWalks();
    try {
        control(TableSql::Commit);
    } catch (const SqlError &) {
        // A failed COMMIT can leave the transaction open, and it would then block the next BEGIN.
        // If SQLite has ended it already, a ROLLBACK would itself be an error.
        if (!sqlite3_get_autocommit(db()))
            sqlite3_exec(db(), "ROLLBACK", nullptr, nullptr, nullptr);
        invalidate();
        throw;
    }
}

void TableFile::abandonEdit() noexcept
{
    if (m_editDepth == 0)
        return;
    if (--m_editDepth > 0) {
        // An inner edit cannot end the transaction its outer edits share. The recorded reason
        // makes requireTransaction() refuse later changes and the outermost endEdit() throw.
        m_abortReason = "an edit was given up";
        return;
    }
    m_inTransaction = false;
    m_abortReason.clear();
    if (!sqlite3_get_autocommit(db()))
        sqlite3_exec(db(), "ROLLBACK", nullptr, nullptr, nullptr);
    invalidate();
}

// Opens a transaction if none is running, else a savepoint within it. If the constructor throws,
// the destructor does not run, so a failed start undoes nothing.
TableFile::WriteScope::WriteScope(TableFile &file) : m_file(file)
{
    if (m_file.m_readOnly)
        throw SqlError(SQLITE_READONLY, m_file.readOnlyReason());
    m_file.checkUsable();
    if (!m_file.m_inTransaction) {
        m_file.settle();
        m_file.beginWrite();
        m_outer = true;
    } else {
        m_file.requireTransaction();
        m_file.control(TableSql::Savepoint);
    }
}

void TableFile::WriteScope::commit()
{
    if (m_outer) {
        const WriteLocks::Hold hold = m_file.endTransaction();
        // Set before the commit, as the catch block does its own rollback and the destructor must
        // not repeat it.
        m_done = true;
        m_file.endWalks();
        try {
            m_file.control(TableSql::Commit);
        } catch (const SqlError &) {
            if (!sqlite3_get_autocommit(m_file.db()))
                sqlite3_exec(m_file.db(), "ROLLBACK", nullptr, nullptr, nullptr);
            m_file.invalidate();
            throw;
        }
    } else {
        m_file.control(TableSql::Release);
        // Set only after the release has worked; if that throws, the destructor still rolls the
        // savepoint back.
        m_done = true;
    }
}

TableFile::WriteScope::~WriteScope()
{
    if (m_done)
        return;
    sqlite3 *db = m_file.db();
    m_file.endWalks();
    if (m_outer) {
        const WriteLocks::Hold hold = m_file.endTransaction();
        if (!sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    } else if (sqlite3_get_autocommit(db)) {
        // The whole transaction is gone, savepoint included. The reason passes this on to
        // requireTransaction() and endEdit().
        m_file.m_abortReason = "an earlier write failed";
    } else {
        // ROLLBACK TO undoes the changes but keeps the savepoint open, so it must be released too.
        // With nested scopes the name means the innermost savepoint.
        sqlite3_exec(db, "ROLLBACK TO host_write; RELEASE host_write", nullptr, nullptr, nullptr);
    }
    m_file.invalidate();
}

} // namespace host::tables
