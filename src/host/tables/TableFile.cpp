/*
 * Runs the transactions of one SQLite connection and decides when what was cached from the file is
 * dropped. Reads share a transaction opened by ensureRead; beginWrite ends that one before it
 * begins its own. Both refresh and beginWrite then call noticeOtherWrites, which compares the data
 * version and, after a foreign commit, reads the layout again. Prepared statements depend on that
 * layout, so installSchema discards them when it changes.
 */
#include "tables/TableFile.h"

#include "tables/TableFileCache.h"
#include "tables/TableSql.h"

#include <utility>

namespace host::tables {

namespace {

// How long an unforced refresh may miss a commit made elsewhere: a snapshot 49 ms old is kept, one
// of 50 ms is replaced.
constexpr std::chrono::milliseconds kReadWindow(50);



} // namespace

TableFile::TableFile(std::string path, Connection connection, bool readOnly)
    : m_path(std::move(path)), m_connection(std::move(connection)), m_readOnly(readOnly)
{
}

TableFile::~TableFile()
{
    // Held records reach the file as the connection closes; a failure here
    // leaves the file's older records, as a crash would.
    try {
        settle();
    } catch (...) {
    }
    m_walCheckpoints.finish();
    // Statements first: a connection closes only when its statements are gone.
    m_walks.clear();
    m_locateStatements.clear();
    for (Statement &statement : m_statements)
        statement = Statement();
    // Runs as plain SQL, since the prepared statements are gone by now.
    if ((m_inTransaction || m_reading) && db())
        sqlite3_exec(db(), "ROLLBACK", nullptr, nullptr, nullptr);
}

Result<std::shared_ptr<TableFile>> TableFile::open(const std::string &path)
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
    // Prepared at first use from m_schema, then kept until installSchema empties the slot.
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
            // A missing table or column gives SQLITE_ERROR and means damage; other codes, such as
            // a lock, pass on unchanged so the caller can tell them apart.
            if (error.code() != SQLITE_ERROR)
                throw;
            damaged("no field list");
        }
        Statement::Use use(fields);
        while (use.step()) {
            std::int64_t position = use.columnInt(0);
            // With two fields read so far, the next row must have position 3.
            if (position != std::int64_t(definition.size()) + 1)
                damaged("the field positions are not 1, 2, 3 ...");
            definition.push_back({use.columnText(1), use.columnText(2)});
            if (!use.columnIsNull(3)) {
                // Key positions 1, 2, null pass. With null, 2 the second row fails, as no key
                // field came before it: 0 + 1 is not 2.
                if (use.columnInt(3) != position || key.size() + 1 != std::size_t(position))
                    damaged("the key fields are not the first fields");
                key.push_back(definition.back().name);
            }
        }
    }
    auto schema = TableSchema::fromDefinition(definition, key);
    if (!schema)
        damaged(schema.reason());
    {
        Statement columns(db(), "SELECT name, type, pk FROM pragma_table_info('corvane_records')");
        Statement::Use use(columns);
        std::size_t i = 0;
        while (use.step()) {
            // The bound on i is tested first, as it guards the indexing after it. pk counts from 1
            // within the key and is 0 outside it, so a key of two fields among three gives 1, 2,
            // 0.
            if (i >= schema->fields.size() || use.columnText(0) != schema->fields[i].name ||
                use.columnText(1) != schema->fields[i].type.sqlType() ||
                use.columnInt(2) != (i < schema->keyCount ? std::int64_t(i) + 1 : 0))
                damaged("the records do not match the field list");
            ++i;
        }
        // Catches a table with too few columns; a missing one yields no rows at all, which leaves
        // i at 0.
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
    // Set only after the old statements are gone, so the next use of each prepares it for the new
    // layout.
    m_schema = std::move(schema);
    m_broken.clear();
    ++m_schemaStamp;
    invalidate();
}

void TableFile::invalidate()
{
    endWalks();
    // The stamps only grow, so whoever kept an older value can tell that its copy is stale.
    ++m_dataStamp;
    ++m_orderStamp;
    m_count.reset();
}

void TableFile::ensureRead()
{
    if (m_inTransaction || m_reading)
        return;
    control(TableSql::BeginRead);
    // Set after the begin succeeded; if that raises, the next call tries again.
    m_reading = true;
    m_readSince = std::chrono::steady_clock::now();
}

void TableFile::endRead()
{
    if (!m_reading)
        return;
    endWalks(); // a statement still running would keep the snapshot
    m_reading = false;
    // Autocommit is back on when SQLite has already ended the transaction itself, and a COMMIT
    // would then fail.
    if (sqlite3_get_autocommit(db()))
        return;
    Statement &commit = statement(TableSql::Commit);
    sqlite3_step(commit.get());
    sqlite3_reset(commit.get());
}

void TableFile::beginWrite()
{
    // SQLite does not nest transactions, so the shared read must end first. endRead returns early
    // when there is none, hence the separate endWalks.
    endRead();
    endWalks();
    // Kept in a local until the transaction has begun: if Begin raises, the lock is let go on the
    // way out and m_inTransaction stays false.
    WriteLocks::Hold hold = WriteLocks::instance().holdFor(m_path);
    control(TableSql::Begin);
    m_inTransaction = true;
    m_writeHold = std::move(hold);
    try {
        noticeOtherWrites();
    } catch (const SqlError &) {
        // This local keeps the write lock until the scope is left, after the ROLLBACK.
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
        // Also stops the walks; their next step searches again in the new snapshot.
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
    // Commits of this connection leave the version alone, so only those of others get past here.
    if (version == m_dataVersion)
        return;
    // The first version seen has nothing to be compared with and is just remembered.
    bool first = m_dataVersion < 0;
    m_dataVersion = version;
    if (first)
        return;
    // Another program wrote the file: its records, and perhaps its layout,
    // which replace any held here. The layout is read after the version, so
    // it is at least as new.
    m_held.reset();
    invalidate();
    try {
        TableSchema schema = readSchema();
        // An unchanged layout keeps its prepared statements.
        if (!sameLayout(schema, m_schema))
            installSchema(std::move(schema));
        m_broken.clear();
    } catch (const SqlError &error) {
        // Not raised here: the old layout stays in place and checkUsable reports the text until a
        // layout is read successfully.
        m_broken = error.what();
    }
}

long TableFile::count()
{
    // Held records are newer than the file, so they answer without a read.
    if (m_held)
        return long(m_held->size());
    checkUsable();
    ensureRead();
    // Counted once and reused until invalidate drops it.
    if (!m_count) {
        Statement::Use use(statement(TableSql::Count));
        use.step();
        m_count = long(use.columnInt(0));
    }
    return *m_count;
}

} // namespace host::tables
