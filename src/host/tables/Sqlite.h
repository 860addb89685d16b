#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace host::tables {

// A failed SQLite call, with a reason a user can read. Raised inside the
// table code only; the public functions turn it into false plus lastError()
// or into a HostError.
class SqlError : public std::runtime_error {
public:
    SqlError(int code, const std::string &reason) : std::runtime_error(reason), m_code(code) {}
    int code() const { return m_code; }

private:
    int m_code;
};

// The reason for an SQLite result code in words ("the disk is full"),
// followed by SQLite's own message when it adds something.
std::string describeSqliteError(int code, sqlite3 *db);
[[noreturn]] void throwSqlError(int code, sqlite3 *db);

// Quotes an identifier for SQL: wrapped in ", every inner " doubled. A NUL
// cannot be quoted and raises a host error. Identifiers are never bound, so
// every name that reaches SQL goes through here, names read from files too.
std::string quoteIdentifier(std::string_view name);

// The owner of one connection. Every connection is made with double-quoted
// string literals off, the defensive flag on, untrusted schema, and no
// triggers or views: a file from elsewhere cannot run code through its
// schema, and a misspelt name is an error rather than a string.
class Connection {
public:
    Connection() = default;
    // Opens with the given flags (SQLITE_OPEN_*); throws SqlError.
    Connection(const std::string &fileOrUri, int flags);
    ~Connection();
    Connection(Connection &&other) noexcept;
    Connection &operator=(Connection &&other) noexcept;
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    sqlite3 *get() const { return m_db; }
    explicit operator bool() const { return m_db != nullptr; }
    // Runs statements that take no values (pragmas, DDL, transaction control).
    void exec(const std::string &sql);
    void close();

private:
    sqlite3 *m_db = nullptr;
};

// The owner of one prepared statement. Statements are kept and reused;
// Use resets and clears one statement when a run of it ends, so a kept
// statement never holds a read open between calls.
class Statement {
public:
    Statement() = default;
    Statement(sqlite3 *db, std::string_view sql);
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    sqlite3_stmt *get() const { return m_stmt; }
    explicit operator bool() const { return m_stmt != nullptr; }

    // One run of the statement: reset and unbound when it goes out of scope.
    class Use {
    public:
        explicit Use(Statement &statement);
        ~Use();
        Use(const Use &) = delete;
        Use &operator=(const Use &) = delete;

        // The text is not copied: it must stay as it is until this Use ends.
        void bindText(int index, std::string_view text);
        void bindInt(int index, std::int64_t value);
        void bindDouble(int index, double value);
        void bindNull(int index);
        // True while a row is there; throws SqlError on failure.
        bool step();
        // Runs a statement that returns no rows.
        void run();
        std::int64_t columnInt(int column) const;
        std::string columnText(int column) const;
        bool columnIsNull(int column) const;
        sqlite3_stmt *get() const { return m_stmt; }

    private:
        sqlite3_stmt *m_stmt;
    };

private:
    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace host::tables
