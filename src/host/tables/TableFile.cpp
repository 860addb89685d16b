#include "tables/TableFile.h"

#include "tables/RecordSql.h"
#include "tables/TableSql.h"
#include "tables/TableFileCache.h"

#include "host/HostError.h"

#include <algorithm>
#include <utility>

namespace host::tables {

namespace {

constexpr std::chrono::milliseconds kReadWindow(50);



} // namespace

TableFile::TableFile(std::string path, Connection connection, bool readOnly)
    : m_path(std::move(path)), m_connection(std::move(connection)), m_readOnly(readOnly)
{
}

TableFile::~TableFile()
{
    m_walCheckpoints.finish();
    // Statements first: a connection closes only when its statements are gone.
    m_walks.clear();
    m_locateStatements.clear();
    for (Statement &statement : m_statements)
        statement = Statement();
    if ((m_inTransaction || m_reading) && db())
        sqlite3_exec(db(), "ROLLBACK", nullptr, nullptr, nullptr);
}

std::shared_ptr<TableFile> TableFile::open(const std::string &path)
{
    return TableFileCache::instance().open(path);
}

std::string TableFile::readOnlyReason() const
{
    return m_path + ": the table cannot be written (read-only file or directory)";
}

void TableFile::checkUsable() const
{
    if (!m_broken.empty())
        throw SqlError(SQLITE_CORRUPT, m_path + ": " + m_broken);
}


Statement &TableFile::statement(TableSql which)
{
    Statement &statement = m_statements[std::size_t(which)];
    if (!statement)
        statement = Statement(db(), tableSql(which, m_schema));
    return statement;
}

void TableFile::control(TableSql which)
{
    Statement::Use use(statement(which));
    use.run();
}

void TableFile::loadSchema()
{
    installSchema(readSchema());
}

TableSchema TableFile::readSchema()
{
    auto damaged = [&](const std::string &detail) {
        throw SqlError(SQLITE_CORRUPT, m_path + ": damaged (" + detail + ")");
    };
    std::vector<FieldDef> definition;
    std::vector<std::string> key;
    {
        Statement fields;
        try {
            fields = Statement(db(), "SELECT position, name, type, key_position FROM corvane_fields "
                                     "ORDER BY position");
        } catch (const SqlError &error) {
            if (error.code() != SQLITE_ERROR)
                throw;
            damaged("no field list");
        }
        Statement::Use use(fields);
        while (use.step()) {
            std::int64_t position = use.columnInt(0);
            if (position != std::int64_t(definition.size()) + 1)
                damaged("the field positions are not 1, 2, 3 ...");
            definition.push_back({use.columnText(1), use.columnText(2)});
            if (!use.columnIsNull(3)) {
                if (use.columnInt(3) != position || key.size() + 1 != std::size_t(position))
                    damaged("the key fields are not the first fields");
                key.push_back(definition.back().name);
            }
        }
    }
    std::string why;
    auto schema = TableSchema::fromDefinition(definition, key, &why);
    if (!schema)
        damaged(why);
    {
        Statement columns(db(), "SELECT name, type, pk FROM pragma_table_info('corvane_records')");
        Statement::Use use(columns);
        std::size_t i = 0;
        while (use.step()) {
            if (i >= schema->fields.size() || use.columnText(0) != schema->fields[i].name ||
                use.columnText(1) != schema->fields[i].type.sqlType() ||
                use.columnInt(2) != (i < schema->keyCount ? std::int64_t(i) + 1 : 0))
                damaged("the records do not match the field list");
            ++i;
        }
        if (i != schema->fields.size())
            damaged(i == 0 ? "no records table" : "the records do not match the field list");
    }
    return std::move(*schema);
}

std::int64_t TableFile::dataVersion()
{
    Statement::Use use(statement(TableSql::DataVersion));
    use.step();
    return use.columnInt(0);
}

void TableFile::installSchema(TableSchema schema)
{
    endWalks();
    for (WalkSlot &slot : m_walks)
        slot.statement = Statement();
    m_locateStatements.clear();
    // The statements that name the layout's columns; the others stay.
    for (std::size_t i = std::size_t(TableSql::Fetch); i < std::size_t(TableSql::DataVersion); ++i)
        m_statements[i] = Statement();
    m_schema = std::move(schema);
    m_broken.clear();
    ++m_schemaStamp;
    invalidate();
}

void TableFile::invalidate()
{
    endWalks();
    ++m_dataStamp;
    ++m_orderStamp;
    m_count.reset();
}

void TableFile::ensureRead()
{
    if (m_inTransaction || m_reading)
        return;
    control(TableSql::BeginRead);
    m_reading = true;
    m_readSince = std::chrono::steady_clock::now();
}

void TableFile::endRead()
{
    if (!m_reading)
        return;
    endWalks(); // a statement still running would keep the snapshot
    m_reading = false;
    if (sqlite3_get_autocommit(db()))
        return;
    Statement &commit = statement(TableSql::Commit);
    sqlite3_step(commit.get());
    sqlite3_reset(commit.get());
}

void TableFile::beginWrite()
{
    endRead();
    endWalks();
    WriteLocks::Hold hold = WriteLocks::instance().holdFor(m_path);
    control(TableSql::Begin);
    m_inTransaction = true;
    m_writeHold = std::move(hold);
    try {
        noticeOtherWrites();
    } catch (const SqlError &) {
        const WriteLocks::Hold hold = endTransaction();
        sqlite3_exec(db(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

WriteLocks::Hold TableFile::endTransaction()
{
    m_inTransaction = false;
    return std::move(m_writeHold);
}

void TableFile::refresh(bool force)
{
    if (m_inTransaction)
        return; // the write lock is ours: nobody else can have committed
    if (m_reading) {
        if (!force && std::chrono::steady_clock::now() - m_readSince < kReadWindow)
            return;
        endRead();
    }
    // The check is the first read of a new snapshot, which the reads that
    // follow share: one transaction, and one round of file locks.
    ensureRead();
    noticeOtherWrites();
}

void TableFile::noticeOtherWrites()
{
    std::int64_t version = dataVersion();
    if (version == m_dataVersion)
        return;
    bool first = m_dataVersion < 0;
    m_dataVersion = version;
    if (first)
        return;
    // Another program wrote the file: its records, and perhaps its layout.
    // The layout is read after the version, so it is at least as new.
    invalidate();
    try {
        TableSchema schema = readSchema();
        if (!sameLayout(schema, m_schema))
            installSchema(std::move(schema));
        m_broken.clear();
    } catch (const SqlError &error) {
        m_broken = error.what();
    }
}

long TableFile::count()
{
    checkUsable();
    ensureRead();
    if (!m_count) {
        Statement::Use use(statement(TableSql::Count));
        use.step();
        m_count = long(use.columnInt(0));
    }
    return *m_count;
}

void TableFile::buildOrder()
{
    if (m_orderBuiltAt == m_orderStamp)
        return;
    m_order.clear();
    m_marks.clear();
    long records = 0;
    {
        Statement::Use use(statement(TableSql::Order));
        sqlite3_stmt *rows = use.get();
        while (use.step()) {
            if (!m_schema.isKeyed()) {
                m_order.push_back(sqlite3_column_int64(rows, 0));
            } else if (records % kMarkEvery == 0) {
                std::vector<std::string> key;
                key.reserve(m_schema.keyCount);
                for (std::size_t i = 0; i < m_schema.keyCount; ++i)
                    key.push_back(m_schema.fields[i].type.read(rows, int(i)));
                m_marks.push_back(std::move(key));
            }
            ++records;
        }
    }
    m_orderBuiltAt = m_orderStamp;
    m_count = records;
}

std::optional<TableFile::Record> TableFile::recordAt(long number, Walk &walk)
{
    checkUsable();
    ensureRead();
    buildOrder();
    if (number < 1 || number > *m_count)
        return std::nullopt;
    const std::size_t index = std::size_t(number - 1);
    if (!m_schema.isKeyed())
        return fetch(Record{m_order[index], {}});
    Record mark;
    mark.values = m_marks[index / kMarkEvery];
    auto record = fetch(mark);
    for (std::size_t step = index % kMarkEvery; record && step > 0; --step)
        record = next(*record, walk);
    return record;
}

long TableFile::numberOf(const Record &record)
{
    checkUsable();
    ensureRead();
    if (!m_schema.isKeyed()) {
        buildOrder();
        auto at = std::find(m_order.begin(), m_order.end(), record.rowid);
        return at == m_order.end() ? 0 : long(at - m_order.begin()) + 1;
    }
    if (!keyExists(record.values))
        return 0;
    Statement::Use use(statement(TableSql::NumberOf));
    bindKey(use.get(), record.values, 1);
    use.step();
    return long(use.columnInt(0)) + 1;
}

TableFile::Record TableFile::readRecord(sqlite3_stmt *statement) const
{
    Record record;
    const int first = m_schema.isKeyed() ? 0 : 1;
    if (first)
        record.rowid = sqlite3_column_int64(statement, 0);
    record.values.reserve(m_schema.fields.size());
    for (std::size_t i = 0; i < m_schema.fields.size(); ++i)
        record.values.push_back(m_schema.fields[i].type.read(statement, int(i) + first));
    return record;
}

void TableFile::bindValues(sqlite3_stmt *statement, const std::vector<std::string> &values, int first)
{
    for (std::size_t i = 0; i < m_schema.fields.size(); ++i)
        m_schema.fields[i].type.bind(statement, first + int(i), values[i]);
}

void TableFile::bindKey(sqlite3_stmt *statement, const std::vector<std::string> &values, int first)
{
    for (std::size_t i = 0; i < m_schema.keyCount; ++i)
        m_schema.fields[i].type.bind(statement, first + int(i), values[i]);
}

void TableFile::bindIdentity(sqlite3_stmt *statement, const Record &record, int first)
{
    if (m_schema.isKeyed())
        bindKey(statement, record.values, first);
    else
        sqlite3_bind_int64(statement, first, record.rowid);
}

bool TableFile::sameRecord(const Record &a, const Record &b) const
{
    if (!m_schema.isKeyed())
        return a.rowid == b.rowid;
    if (a.values.size() < m_schema.keyCount || b.values.size() < m_schema.keyCount)
        return false;
    return std::equal(a.values.begin(), a.values.begin() + long(m_schema.keyCount), b.values.begin());
}

std::optional<TableFile::Record> TableFile::fetch(const Record &which)
{
    checkUsable();
    ensureRead();
    Statement::Use use(statement(TableSql::Fetch));
    bindIdentity(use.get(), which, 1);
    if (!use.step())
        return std::nullopt;
    return readRecord(use.get());
}

std::optional<TableFile::Record> TableFile::first()
{
    checkUsable();
    ensureRead();
    Statement::Use use(statement(TableSql::First));
    if (!use.step())
        return std::nullopt;
    return readRecord(use.get());
}

std::optional<TableFile::Record> TableFile::next(const Record &after)
{
    checkUsable();
    ensureRead();
    Statement::Use use(statement(TableSql::Next));
    bindIdentity(use.get(), after, 1);
    if (!use.step())
        return std::nullopt;
    return readRecord(use.get());
}

std::optional<TableFile::Record> TableFile::previous(const Record &before)
{
    checkUsable();
    ensureRead();
    Statement::Use use(statement(TableSql::Previous));
    bindIdentity(use.get(), before, 1);
    if (!use.step())
        return std::nullopt;
    return readRecord(use.get());
}

void TableFile::Walk::release()
{
    if (!m_file)
        return;
    WalkSlot &slot = m_file->m_walks[m_slot];
    if (slot.active)
        sqlite3_reset(slot.statement.get());
    slot.active = false;
    slot.taken = false;
    m_file = nullptr;
}

TableFile::WalkSlot &TableFile::walkSlot(Walk &walk)
{
    if (walk.m_file == this)
        return m_walks[walk.m_slot];
    walk.release();
    std::size_t free = 0;
    while (free < m_walks.size() && m_walks[free].taken)
        ++free;
    if (free == m_walks.size())
        m_walks.emplace_back();
    m_walks[free].taken = true;
    walk.m_file = this;
    walk.m_slot = free;
    return m_walks[free];
}

void TableFile::endWalks()
{
    for (WalkSlot &slot : m_walks) {
        if (slot.active)
            sqlite3_reset(slot.statement.get());
        slot.active = false;
    }
}

std::optional<TableFile::Record> TableFile::next(const Record &after, Walk &walk)
{
    checkUsable();
    ensureRead();
    WalkSlot &slot = walkSlot(walk);
    if (!slot.active || slot.dataStamp != m_dataStamp || !sameRecord(slot.last, after)) {
        if (!slot.statement)
            slot.statement = Statement(db(), tableSql(TableSql::Walk, m_schema));
        sqlite3_stmt *statement = slot.statement.get();
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        slot.active = false;
        // Bound from the slot's own copy: the record given goes away while
        // the statement runs on.
        slot.from.rowid = after.rowid;
        slot.from.values.assign(after.values.begin(), after.values.begin() + long(m_schema.keyCount));
        bindIdentity(statement, slot.from, 1);
        slot.active = true;
        slot.dataStamp = m_dataStamp;
    }
    sqlite3_stmt *statement = slot.statement.get();
    int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        Record record = readRecord(statement);
        slot.last.rowid = record.rowid;
        slot.last.values.assign(record.values.begin(), record.values.begin() + long(m_schema.keyCount));
        return record;
    }
    sqlite3_reset(statement);
    slot.active = false;
    if (rc != SQLITE_DONE)
        throwSqlError(rc, db());
    return std::nullopt;
}

std::optional<TableFile::Record> TableFile::locate(std::size_t field, const std::string &value)
{
    checkUsable();
    ensureRead();
    auto found = m_locateStatements.find(field);
    if (found == m_locateStatements.end()) {
        const TableSchema &s = m_schema;
        std::string sql = "SELECT " + recordColumns(s) + " FROM " + kRecordsTable + " WHERE " +
                          quoteIdentifier(s.fields[field].name) + " IS ?1 ORDER BY " + tableOrder(s) +
                          " LIMIT 1";
        found = m_locateStatements.emplace(field, Statement(db(), sql)).first;
    }
    Statement::Use use(found->second);
    m_schema.fields[field].type.bind(use.get(), 1, value);
    if (!use.step())
        return std::nullopt;
    return readRecord(use.get());
}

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

bool TableFile::keyExists(const std::vector<std::string> &values)
{
    Statement::Use use(statement(TableSql::KeyExists));
    bindKey(use.get(), values, 1);
    return use.step();
}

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
        if (error.code() != SQLITE_CONSTRAINT_PRIMARYKEY || !m_schema.isKeyed())
            throw;
        taken = true;
    }
    ++m_dataStamp;
    if (taken) {
        Statement::Use use(statement(TableSql::Update));
        bindValues(use.get(), values, 1);
        bindKey(use.get(), values, int(m_schema.fields.size()) + 1);
        use.run();
        *replaced = true;
        return 0;
    }
    *replaced = false;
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
        remove(Record{0, values});
    }
    {
        Statement::Use use(statement(TableSql::Update));
        bindValues(use.get(), values, 1);
        bindIdentity(use.get(), stored, int(m_schema.fields.size()) + 1);
        use.run();
    }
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

void TableFile::beginEdit()
{
    checkUsable();
    if (m_readOnly)
        throw SqlError(SQLITE_READONLY, readOnlyReason());
    if (m_editDepth == 0) {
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
        m_abortReason = "an edit was given up";
        return;
    }
    m_inTransaction = false;
    m_abortReason.clear();
    if (!sqlite3_get_autocommit(db()))
        sqlite3_exec(db(), "ROLLBACK", nullptr, nullptr, nullptr);
    invalidate();
}

TableFile::WriteScope::WriteScope(TableFile &file) : m_file(file)
{
    if (m_file.m_readOnly)
        throw SqlError(SQLITE_READONLY, m_file.readOnlyReason());
    m_file.checkUsable();
    if (!m_file.m_inTransaction) {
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
        m_file.m_abortReason = "an earlier write failed";
    } else {
        sqlite3_exec(db, "ROLLBACK TO host_write; RELEASE host_write", nullptr, nullptr, nullptr);
    }
    m_file.invalidate();
}

} // namespace host::tables
