#pragma once

#include "tables/TableFile.h"

#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace host::tables {

// The process's table files by path: one connection per file, kept open
// while anything uses it and for a while after, so that opening a cursor on
// a table that was open a moment ago costs nothing, and its statements stay
// prepared. Keeping the connection also spares a WAL checkpoint at every
// last close. A file replaced on disk (another inode) is opened afresh.
class TableFileCache {
public:
    static TableFileCache &instance();
    ~TableFileCache();

    // When a file opened is checked for other programs' commits: Now
    // (and a table nobody here has open is read as it is now), or InWrite,
    // by a writer that begins a write transaction at once, which checks.
    enum class Refresh { Now, InWrite };
    // See TableFile::open. `known`, when given, is the status of the file
    // at path that the caller has just read, so that it is not read again.
    Result<std::shared_ptr<TableFile>> open(const std::string &path, Refresh refresh = Refresh::Now,
                                            const struct stat *known = nullptr);
    // After open() failed: whether it found a file that is not a
    // host table or is damaged, rather than one it could not read or lock.
    bool lastOpenFoundNoTable() const { return m_lastOpenFoundNoTable; }
    // A connection on a new, empty file for a writer that lays out the table
    // (the file is created; stray WAL files of an earlier file are removed).
    Result<std::shared_ptr<TableFile>> create(const std::string &path);
    // Drops the cached connection of the file so that it can be deleted or
    // replaced; fails while a cursor, a view or a writer uses it.
    Result<> release(const std::string &path);
    // Whether anything outside the cache uses the file now.
    bool isInUse(const std::string &path, const struct stat *known = nullptr) const;
    // Closes every connection nobody uses.
    void releaseIdle();
    // Writes the records held for every table (TableFile::hold) to its
    // file and closes the idle scratch tables' connections, which keep
    // their files locked (one whose records could not be written stays
    // open, holding them); the reason for each that could not be written.
    std::vector<std::string> letGoOfScratchTables();
    // Ends every shared read snapshot (see TableFile), so that a snapshot
    // never outlives a step of work (see beforeWaitingForUser).
    void endReadSnapshots();

private:
    struct Entry {
        std::shared_ptr<TableFile> file;
        std::uint64_t lastUse = 0;
    };

    // The key of the file at path in m_entries: its canonical path. A path
    // resolved before is not resolved again while it names the same file
    // (device and inode) as the entry it led to; `info` gets the file's
    // status (read unless `known` gives it), and false means the file
    // cannot be stat'ed.
    bool keyOf(const std::string &path, std::string &key, struct stat &info,
               const struct stat *known = nullptr) const;
    // open without the wait; `unfinished` when the file is there but not
    // (yet) a table.
    Result<std::shared_ptr<TableFile>> openOnce(const std::string &requested, Refresh refresh,
                                                const struct stat *known, bool &unfinished);
    Result<std::shared_ptr<TableFile>> openFile(const std::string &path);
    static std::shared_ptr<TableFile> openChecked(const std::string &path, const std::string &name,
                                                  int flags, bool readOnly);
    void trim();

    std::map<std::string, Entry> m_entries;
    // Paths as callers give them, each with the key it was resolved to.
    mutable std::map<std::string, std::string> m_resolved;
    std::uint64_t m_uses = 0;
    bool m_lastOpenFoundNoTable = false;
};

// The canonical path of an existing file (symbolic links resolved), or the
// path as given when it does not exist.
std::string canonicalPath(const std::string &path);
// A URI for SQLite's read-only, immutable open of a file in a directory we
// cannot write: WAL mode needs a -shm file beside the table, which cannot be
// made there, and with no -wal file the database file holds every commit.
std::string immutableUri(const std::string &path);
// Removes NAME.DB-wal, -shm and -journal; SQLite would take a stray WAL for
// the journal of a new file of the same name.
void removeSideFiles(const std::string &path);

} // namespace host::tables
