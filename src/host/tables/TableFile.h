#pragma once

#include "tables/Sqlite.h"
#include "tables/TableSchema.h"
#include "tables/TableSql.h"
#include "tables/WalCheckpoints.h"
#include "tables/WriteLocks.h"

#include "host/frontend/Result.h"

#include <sys/types.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace host::tables {

// One table file open in this process: its connection, its layout, its
// prepared statements and what the cursors on it share. Every cursor, view
// and writer on the same file in this process shares one TableFile (see
// TableFileCache), so they see each other's posted changes at once and never
// lock each other out: the edits of all cursors on a file are one SQLite
// transaction, begun by the first edit and committed by the last endEdit.
//
// Journal: the host makes its tables in WAL, with synchronous=NORMAL; a
// table made elsewhere in a rollback journal keeps it (opening a table never
// changes its file) and is written with synchronous=FULL, each commit
// syncing its journal. In WAL each commit appends to the WAL and
// is atomic: a kill at any moment leaves the table as before or as after the
// commit, since readers take only frames up to the last commit record. With
// NORMAL the WAL is synced only at checkpoints, not at every commit, which
// makes the many small commits of a catalog run cheap (a sync per commit is
// what made the rollback journal slow); the price is that a power loss (not
// a crash of the program) may drop the last commits, never half of one.
//
// Reads outside a write transaction share one read transaction that lives
// for at most kReadWindow: starting a read costs SQLite several file-lock
// system calls, which would be most of the cost of a cursor step. Within the
// window the cursors read one snapshot (their own process's changes are
// always seen, as they share the connection); a table opened afresh, any
// edit and the end of the window bring in what other processes committed.
class TableFile {
public:
    ~TableFile();
    TableFile(const TableFile &) = delete;
    TableFile &operator=(const TableFile &) = delete;

    // An existing host table, never creating a file: fails when the file is
    // missing, empty, not a SQLite database, another program's database or
    // damaged. The file is not changed.
    static Result<std::shared_ptr<TableFile>> open(const std::string &path);

    const std::string &path() const { return m_path; }
    sqlite3 *db() const { return m_connection.get(); }
    const TableSchema &schema() const { return m_schema; }
    bool isReadOnly() const { return m_readOnly; }
    // The reason writes are refused, for a table that cannot be written.
    std::string readOnlyReason() const;

    // A record of a keyed table is known by its key (its leading values);
    // one of a table without a key by its rowid, which is 0 otherwise.
    struct Record {
        std::int64_t rowid = 0;
        std::vector<std::string> values;
    };

    // Notices commits of other processes and a layout rewritten elsewhere;
    // call before relying on a cached count, order or record. Unless forced,
    // a read snapshot younger than kReadWindow is kept.
    void refresh(bool force = false);
    // Raised after a rewrite of the layout left the file unusable.
    void checkUsable() const;
    bool isUsable() const { return m_broken.empty(); }
    std::uint64_t dataStamp() const { return m_dataStamp; }
    std::uint64_t orderStamp() const { return m_orderStamp; }
    std::uint64_t schemaStamp() const { return m_schemaStamp; }

    long count();

    // A cursor's way forward through the table. While nothing is written
    // to the file and the read snapshot lasts, the record after the last
    // one it gave is one step of a statement kept open, not a new search;
    // a write, a commit or the end of the snapshot stops every walk, and its
    // next step searches again from the record it is given. Owned by one
    // cursor; release it before its file goes.
    class Walk {
    public:
        Walk() = default;
        ~Walk() { release(); }
        Walk(const Walk &) = delete;
        Walk &operator=(const Walk &) = delete;
        void release();

    private:
        friend class TableFile;
        TableFile *m_file = nullptr;
        std::size_t m_slot = 0;
    };

    // The record at a number from 1 in table order; nullopt past the end.
    // Costs the same at any number: the first call after the order changed
    // reads the order once (rowids, or every kMarkEvery-th key of a keyed
    // table, from which the walk steps the rest of the way).
    std::optional<Record> recordAt(long number, Walk &walk);
    // The number from 1 of the stored record known as `record`; 0 when gone.
    long numberOf(const Record &record);

    // The stored record known as `which`, as it is now.
    std::optional<Record> fetch(const Record &which);
    std::optional<Record> first();
    std::optional<Record> next(const Record &after);
    // The same record as next(after), through the walk.
    std::optional<Record> next(const Record &after, Walk &walk);
    std::optional<Record> previous(const Record &before);
    // The first record in table order whose field holds the value.
    std::optional<Record> locate(std::size_t field, const std::string &value);

    // Writes; each needs a transaction (an edit or a WriteScope). A record
    // whose key the table holds replaces the stored one; *replaced tells.
    std::int64_t insert(const std::vector<std::string> &values, bool *replaced);
    // Stores new values for a record; a changed key that another record
    // holds replaces that record. Raises when the record is gone.
    void update(const Record &stored, const std::vector<std::string> &values);
    void remove(const Record &which);
    void removeAll();

    // Edits of all cursors on this file are one transaction (BEGIN
    // IMMEDIATE, so a writer in another process is met here, not midway).
    void beginEdit();
    // Commits when the last edit ends; raises SqlError when the commit
    // fails, after rolling back.
    void endEdit();
    // Gives up an edit: when the last edit ends the transaction is rolled
    // back, also for the edits of other cursors on the file.
    void abandonEdit() noexcept;
    bool inTransaction() const { return m_inTransaction; }

    // A transaction of its own, or a savepoint inside an edit: everything
    // it did is undone unless commit() is reached.
    class WriteScope {
    public:
        explicit WriteScope(TableFile &file);
        ~WriteScope();
        WriteScope(const WriteScope &) = delete;
        WriteScope &operator=(const WriteScope &) = delete;
        void commit();

    private:
        TableFile &m_file;
        bool m_outer = false;
        bool m_done = false;
    };

    // --- A rewrite of the whole table in one transaction (TableWriter) ---
    // Each raises SqlError. beginRewrite opens the write transaction (the
    // directory's write lock first) and answers the layout the file holds.
    TableSchema beginRewrite();
    // Keeps the layout `stored` (the one beginRewrite answered): only the
    // records go, and the prepared statements stay.
    void emptyForRewrite(TableSchema stored);
    // Marks a new file as a host table: its version and its field list.
    void markAsHostTable();
    // Lays the table out anew: the old records table goes (unless the file
    // is new), the new one and its field list are written.
    void layOut(TableSchema schema, bool replacing);
    // The statement that adds one record of the layout (a keyed table's
    // record replaces the one with its key).
    Statement &rowInsert();
    void commitRewrite();
    // Rolls back and reads the layout again; a file whose layout cannot be
    // read any more is marked unusable.
    void abandonRewrite() noexcept;

    // --- Records held instead of written (TableWriter, scratch tables) ---
    // A scratch table is rewritten for every form of a pass and read back
    // once before the next rewrite. When its layout stays, the new records
    // may be held here instead: every read of this TableFile answers from
    // them as it would from the file, and they are written to it (settle)
    // before anything changes the table or looks at the file itself: an
    // edit, a copy, a wait for the user, the end of the action, the
    // connection's close. Held records that the next rewrite replaces are
    // never written. The connection keeps the scratch file locked (see
    // TableFileCache), so no other connection reads the file meanwhile: a
    // table view's sorts and filters run while the host waits for the user,
    // when idle work tables are settled and closed.
    //
    // Whether records of this layout can be held now: a usable scratch
    // table with the layout, outside any write, whose key fields (if any)
    // are texts, ordered as SQLite orders them.
    bool canHold(const TableSchema &layout) const;
    // The table's records from now on: canonical values, in the order they
    // were written; a later record with a key an earlier one has replaces it.
    void hold(std::vector<std::vector<std::string>> rows);
    bool isHolding() const { return m_held.has_value(); }
    // Writes held records to the file in one transaction. Raises SqlError,
    // and the records stay held.
    void settle();

private:
    friend class TableFileCache;


    TableFile(std::string path, Connection connection, bool readOnly);
    void loadSchema();
    TableSchema readSchema();
    // PRAGMA data_version: changes when another connection commits.
    std::int64_t dataVersion();
    // Compares the data version with the one last seen and, when another
    // connection committed since, drops what is cached and reads the layout
    // again. Runs as the first read of a snapshot or of a write transaction.
    void noticeOtherWrites();
    void installSchema(TableSchema schema);
    Statement &statement(TableSql which);
    void bindValues(sqlite3_stmt *statement, const std::vector<std::string> &values, int first);
    void bindKey(sqlite3_stmt *statement, const std::vector<std::string> &values, int first);
    // Binds the key of a keyed table's record, the rowid of another's.
    void bindIdentity(sqlite3_stmt *statement, const Record &record, int first);
    bool sameRecord(const Record &a, const Record &b) const;
    Record readRecord(sqlite3_stmt *statement) const;
    bool keyExists(const std::vector<std::string> &values);
    // Reads the order again when it changed: m_order, or m_marks.
    void buildOrder();
    // A walk's statement, lent to one Walk at a time; active while it has
    // rows left to give.
    struct WalkSlot {
        Statement statement;
        bool taken = false;
        bool active = false;
        std::uint64_t dataStamp = 0;
        Record from; // the identity bound: where the walk began
        Record last; // the identity of the last record given
    };
    WalkSlot &walkSlot(Walk &walk);
    // Resets every walk's statement, so that none holds a read snapshot.
    void endWalks();
    void requireTransaction();
    void invalidate();
    void control(TableSql which);
    void ensureRead();
    void endRead();
    // Held records: their place by identity, or after or before a record.
    std::optional<Record> heldRecord(std::size_t index) const;
    std::optional<std::size_t> heldIndexOf(const Record &record) const;
    std::size_t heldIndexAfter(const Record &record) const;
    std::optional<std::size_t> heldIndexBefore(const Record &record) const;
    std::optional<Record> heldLocate(std::size_t field, const std::string &value) const;
    // Begins a write transaction, taking the directory's write lock first.
    void beginWrite();
    // Marks the write transaction ended; the hold answered keeps the write
    // lock until the caller drops it, after its commit or rollback.
    [[nodiscard]] WriteLocks::Hold endTransaction();

    std::string m_path;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    WalCheckpoints m_walCheckpoints; // outlives the connection it watches
    Connection m_connection;
    bool m_readOnly;
    TableSchema m_schema;
    std::string m_broken;
    std::array<Statement, std::size_t(TableSql::Count_)> m_statements;
    std::map<std::size_t, Statement> m_locateStatements;
    std::vector<WalkSlot> m_walks;

    // The data version at which m_schema was the file's layout (or older:
    // read before the layout, never after it).
    std::int64_t m_dataVersion = -1;
    std::uint64_t m_dataStamp = 1;
    std::uint64_t m_orderStamp = 1;
    std::uint64_t m_schemaStamp = 1;
    std::optional<long> m_count;
    // The order for jumps: every rowid of a table without a key; every
    // kMarkEvery-th key of a keyed table (mark i is the key of record
    // i * kMarkEvery + 1), so that its size stays small beside the table's.
    static constexpr long kMarkEvery = 64;
    std::vector<std::int64_t> m_order;
    std::vector<std::vector<std::string>> m_marks;
    std::uint64_t m_orderBuiltAt = 0;

    bool m_reading = false;
    std::chrono::steady_clock::time_point m_readSince;

    // Records held in table order (see hold), while the file has older ones.
    std::optional<std::vector<std::vector<std::string>>> m_held;

    int m_editDepth = 0;
    bool m_inTransaction = false;
    WriteLocks::Hold m_writeHold; // while m_inTransaction
    std::string m_abortReason;
};

} // namespace host::tables
