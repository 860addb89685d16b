/*
 * Wraps SQLite connections and prepared statements in owners that release them, and turns failing
 * result codes into SqlError with a readable reason. A Connection is opened and configured in its
 * constructor, a Statement is prepared on its handle, and a Statement::Use binds, steps and reads
 * columns for one run. Errors of opening, preparing, text binding and stepping are thrown at once,
 * while SQLite's message on the connection still belongs to the failed call.
 */
#include "tables/Sqlite.h"
#include "tables/WalWriteBatches.h"

#include "host/HostError.h"

#include <utility>

namespace host::tables {

namespace {

const char *reasonFor(int primaryCode)
{
    switch (primaryCode) {
    case SQLITE_FULL: return "the disk is full";
    case SQLITE_READONLY: return "the table cannot be written (read-only)";
    case SQLITE_CANTOPEN: return "the file cannot be opened";
    case SQLITE_PERM: return "permission denied";
    case SQLITE_NOTADB: return "not a table file";
    case SQLITE_CORRUPT: return "damaged";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "the table is locked by another program";
    case SQLITE_IOERR: return "input/output error";
    case SQLITE_TOOBIG: return "the value is too big";
    case SQLITE_NOMEM: return "out of memory";
    case SQLITE_CONSTRAINT: return "a constraint of the table failed";
    default: return nullptr;
    }
}

} // namespace

std::string describeSqliteError(int code, sqlite3 *db)
{
    // The low byte of an extended code is its primary code: SQLITE_IOERR_READ is 266, and 266 &
    // 0xff gives 10, SQLITE_IOERR.
    const char *reason = reasonFor(code & 0xff);
    std::string own = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    if (!reason)
        return own;
    std::string text = reason;
    // SQLite's message often only restates the code ("database or disk is full").
    if (!own.empty() && own != sqlite3_errstr(code) && own != sqlite3_errstr(code & 0xff))
        text += " (" + own + ")";
    return text;
}

void throwSqlError(int code, sqlite3 *db)
{
    throw SqlError(code, describeSqliteError(code, db));
}

std::string quoteIdentifier(std::string_view name)
{
    std::string quoted;
    quoted.reserve(name.size() + 2);
    quoted += '"';
    // A name such as a"b becomes "a""b". NUL is refused because SQL text ends there.
    for (char c : name) {
        if (c == '\0')
            throw HostError("a name holds a NUL character");
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

Connection::Connection(const std::string &fileOrUri, int flags)
{
    // SQLite counts every allocation under a global mutex unless told not
    // to; nothing here reads those counts. Only possible before SQLite's
    // first use in the process, and harmless if too late.
    [[maybe_unused]] static const int memoryStatusOff = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    // One thread uses a connection, so SQLite's own mutexes are left out.
    int rc = sqlite3_open_v2(fileOrUri.c_str(), &m_db,
                             flags | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX,
                             walWriteBatchesVfs());
    // SQLite may hand back a handle even when opening fails. It holds the message, so that is read
    // first; then it is closed here, since the destructor does not run for a constructor that
    // throws.
    if (rc != SQLITE_OK) {
        std::string reason = describeSqliteError(rc, m_db);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw SqlError(rc, reason);
    }
    const int settings[][2] = {
        {SQLITE_DBCONFIG_DQS_DML, 0},        {SQLITE_DBCONFIG_DQS_DDL, 0},
        {SQLITE_DBCONFIG_DEFENSIVE, 1},      {SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0},
        {SQLITE_DBCONFIG_ENABLE_TRIGGER, 0}, {SQLITE_DBCONFIG_ENABLE_VIEW, 0},
        {SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0},
    };
    for (const auto &[option, value] : settings) {
        rc = sqlite3_db_config(m_db, option, value, nullptr);
        if (rc != SQLITE_OK) {
            std::string reason = describeSqliteError(rc, m_db);
            // The reason was copied out above because closing the handle ends the life of its
            // message.
            close();
            throw SqlError(rc, reason);
        }
    }
    // A locked table is retried for up to 5000 milliseconds before a call gives up with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(m_db, 5000);
}

Connection::~Connection()
{
    close();
}

// The source is left with a null handle, so its destructor closes nothing.
Connection::Connection(Connection &&other) noexcept : m_db(std::exchange(other.m_db, nullptr)) {}

Connection &Connection::operator=(Connection &&other) noexcept
{
    if (this != &other) {
        close();
        m_db = std::exchange(other.m_db, nullptr);
    }
    return *this;
}

void Connection::exec(const std::string &sql)
{
    int rc = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throwSqlError(rc, m_db);
}

void Connection::close()
{
    // sqlite3_close_v2 accepts statements that are not yet finalized and frees the connection
    // after the last of them. Nulling the handle makes a second close() harmless.
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

Statement::Statement(sqlite3 *db, std::string_view sql)
{
    // The length is passed, so the text needs no terminating NUL. With no tail pointer requested,
    // only the first statement of the text is prepared.
    int rc = sqlite3_prepare_v3(db, sql.data(), int(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        throwSqlError(rc, db);
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement &&other) noexcept : m_stmt(std::exchange(other.m_stmt, nullptr)) {}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_stmt = std::exchange(other.m_stmt, nullptr);
    }
    return *this;
}

Statement::Use::Use(Statement &statement) : m_stmt(statement.get()) {}

Statement::Use::~Use()
{
    // The reset repeats the error of a failed step, which step() has already thrown, so its result
    // is not looked at. Clearing the bindings drops the pointers to text that the caller may now
    // free.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

void Statement::Use::bindText(int index, std::string_view text)
{
    // A view whose data pointer is null binds NULL rather than an empty text.
    int rc = sqlite3_bind_text(m_stmt, index, text.data(), int(text.size()), SQLITE_STATIC);
    if (rc != SQLITE_OK)
        throwSqlError(rc, sqlite3_db_handle(m_stmt));
}

void Statement::Use::bindInt(int index, std::int64_t value)
{
    sqlite3_bind_int64(m_stmt, index, value);
}

void Statement::Use::bindDouble(int index, double value)
{
    sqlite3_bind_double(m_stmt, index, value);
}

void Statement::Use::bindNull(int index)
{
    sqlite3_bind_null(m_stmt, index);
}

bool Statement::Use::step()
{
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throwSqlError(rc, sqlite3_db_handle(m_stmt));
}

void Statement::Use::run()
{
    while (step()) {
    }
}

std::int64_t Statement::Use::columnInt(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

std::string Statement::Use::columnText(int column) const
{
    // The text is fetched before its byte count, so that the count is that of the UTF-8 form. NULL
    // and an empty text both come back empty; columnIsNull() tells them apart.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return text ? std::string(text, std::size_t(sqlite3_column_bytes(m_stmt, column))) : std::string();
}

bool Statement::Use::columnIsNull(int column) const
{
    // The type is dependable only before the column has been read in a converted form, so ask this
    // first.
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

} // namespace host::tables
