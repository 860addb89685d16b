#include "tables/TableFileCache.h"

#include "tables/FilePaths.h"
#include "tables/WriteLocks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace host::tables {

namespace {

constexpr std::size_t kIdleConnections = 24;
// Resolved paths remembered; the table is dropped whole when it grows past this.
constexpr std::size_t kResolvedPaths = 256;

// Settings of every connection, none of which writes to the file: commits
// synced at checkpoints only (see TableFile); a 2 MiB page cache, which
// holds the pages a run of appends and a walk through the table touch (a
// larger one only filled up as a catalogue grew, and the process with it);
// after a checkpoint the WAL file is cut back to 64 MiB; deleted records
// are overwritten only where that writes no more pages (Debian's SQLite
// overwrites every freed page, which made emptying a large catalogue write
// all of it). When the WAL is checkpointed is WalCheckpoints' to say.
const char *const kConnectionSettings =
    "PRAGMA synchronous=NORMAL; PRAGMA cache_size=-2048; PRAGMA journal_size_limit=67108864; "
    "PRAGMA secure_delete=FAST";
// A scratch table's connection (isScratchTable): its rollback journal is
// kept in memory, so that a listing that fails is still undone, and nothing
// is synced; after a crash the next listing replaces the file. Freed pages
// are not overwritten (Debian's SQLite does that by default), as a work
// table is emptied for every form. Its lock is kept from the first write
// until the connection closes, which spares each of the many transactions
// of a pass its file locks and its look for a hot journal; the connection
// closes when the table is deleted at the end of the pass, and an idle one
// when the host waits for a person or an action ends (letGoOfScratchTables).
// All of it is the connection's: the file stays an ordinary table file in
// rollback mode, and a table copied from it is set as every other table.
const char *const kScratchSettings =
    "PRAGMA synchronous=OFF; PRAGMA cache_size=-2048; PRAGMA secure_delete=OFF; "
    "PRAGMA locking_mode=EXCLUSIVE";
const char *const kScratchJournal = "memory";

bool fileExists(const std::string &path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// A failure that says what the file holds (not a host table, damaged),
// rather than that it could not be read or locked.
bool foundNoTable(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

int pragmaInt(sqlite3 *db, const char *sql)
{
    Statement statement(db, sql);
    Statement::Use use(statement);
    use.step();
    return int(use.columnInt(0));
}

std::string pragmaText(sqlite3 *db, const char *sql)
{
    Statement statement(db, sql);
    Statement::Use use(statement);
    use.step();
    return use.columnText(0);
}

} // namespace

std::string immutableUri(const std::string &path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '/' || c == '.' || c == '-' || c == '_';
        if (plain) {
            uri += char(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "?mode=ro&immutable=1";
}

std::string canonicalPath(const std::string &path)
{
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved))
        return resolved;
    return path;
}

void removeSideFiles(const std::string &path)
{
    for (const char *side : {"-wal", "-shm", "-journal"})
        ::unlink((path + side).c_str());
}

TableFileCache &TableFileCache::instance()
{
    static TableFileCache cache;
    return cache;
}

TableFileCache::~TableFileCache() = default;

bool TableFileCache::keyOf(const std::string &path, std::string &key, struct stat &info,
                           const struct stat *known) const
{
    if (known)
        info = *known;
    else if (::stat(path.c_str(), &info) != 0)
        return false;
    auto resolved = m_resolved.find(path);
    if (resolved != m_resolved.end()) {
        auto entry = m_entries.find(resolved->second);
        if (entry != m_entries.end() && entry->second.file->m_device == info.st_dev &&
            entry->second.file->m_inode == info.st_ino) {
            key = resolved->second;
            return true;
        }
    }
    // realpath costs a readlink per component of the path, every time.
    key = canonicalPath(path);
    if (m_resolved.size() >= kResolvedPaths)
        m_resolved.clear();
    m_resolved[path] = key;
    return true;
}

// A table another process is making is no table until its creation
// commits: a read that finds a file that is not (yet) a table waits while
// another process holds the directory's write lock, and looks again.
Result<std::shared_ptr<TableFile>> TableFileCache::open(const std::string &requested,
                                                        Refresh refresh, const struct stat *known)
{
    bool unfinished = false;
    auto file = openOnce(requested, refresh, known, unfinished);
    if (file || !unfinished)
        return file;
    std::string stillWriting;
    if (WriteLocks::instance().waitForOtherWriter(requested, stillWriting))
        return openOnce(requested, refresh, nullptr, unfinished);
    if (stillWriting.empty())
        return file;
    return Failure(file.reason() + " (" + stillWriting + ")");
}

Result<std::shared_ptr<TableFile>> TableFileCache::openOnce(const std::string &requested, Refresh refresh,
                                                    const struct stat *known, bool &unfinished)
{
    struct stat info {};
    std::string path;
    std::string shown = requested;
    m_lastOpenFoundNoTable = false;
    if (!keyOf(requested, path, info, known)) {
        auto other = findFileIgnoringCase(requested);
        if (!other)
            return Failure(requested + ": no such table");
        shown = *other;
        if (!keyOf(shown, path, info))
            return Failure(shown + ": not a table file");
    }
    if (!S_ISREG(info.st_mode))
        return Failure(shown + ": not a table file");
    if (info.st_size == 0) {
        unfinished = true;
        m_lastOpenFoundNoTable = true;
        return Failure(shown + ": not a table file (the file is empty)");
    }
    auto entry = m_entries.find(path);
    if (entry != m_entries.end() &&
        (entry->second.file->m_device != info.st_dev || entry->second.file->m_inode != info.st_ino)) {
        m_entries.erase(entry); // replaced on disk; its users keep the old one
        entry = m_entries.end();
    }
    if (entry == m_entries.end()) {
        auto opened = openFile(path);
        if (!opened) {
            unfinished = true;
            return opened;
        }
        std::shared_ptr<TableFile> file = std::move(opened).value();
        file->m_device = info.st_dev;
        file->m_inode = info.st_ino;
        entry = m_entries.emplace(path, Entry{std::move(file), 0}).first;
    }
    entry->second.lastUse = ++m_uses;
    auto file = entry->second.file;
    try {
        // A table nobody here has open is read as it is now.
        if (refresh == Refresh::Now) {
            file->refresh(file.use_count() <= 2);
            file->checkUsable();
        }
    } catch (const SqlError &error) {
        m_lastOpenFoundNoTable = foundNoTable(error.code());
        m_entries.erase(path);
        return Failure(error.what());
    }
    trim();
    return file;
}

// Reads the file's marks and layout before anything is written, so that a
// file that is not a host table is reported and left exactly as it was.
std::shared_ptr<TableFile> TableFileCache::openChecked(const std::string &path,
                                                       const std::string &name, int flags,
                                                       bool readOnly)
{
    Connection connection(name, flags);
    auto file = std::shared_ptr<TableFile>(new TableFile(path, std::move(connection), readOnly));
    const bool scratch = isScratchTable(path);
    file->m_connection.exec(scratch ? kScratchSettings : kConnectionSettings);
    if (pragmaInt(file->db(), "PRAGMA application_id") != kApplicationId)
        throw SqlError(SQLITE_NOTADB, path + ": not a table file (a database of another program)");
    if (pragmaInt(file->db(), "PRAGMA user_version") != kSchemaVersion)
        throw SqlError(SQLITE_NOTADB, path + ": not a table file of this version");
    // The version before the layout: a commit in between is noticed later.
    file->m_dataVersion = file->dataVersion();
    file->loadSchema();
    if (sqlite3_db_readonly(file->db(), "main") == 1)
        file->m_readOnly = true;
    if (scratch) {
        if (!file->m_readOnly && pragmaText(file->db(), "PRAGMA journal_mode") != kScratchJournal)
            file->m_connection.exec(std::string("PRAGMA journal_mode=") + kScratchJournal);
        return file;
    }
    // A table keeps the journal it was made with: switching it to WAL would
    // rewrite its header, and a read never changes the file (see
    // kConnectionSettings). A rollback journal syncs at every commit.
    if (pragmaText(file->db(), "PRAGMA journal_mode") != "wal")
        file->m_connection.exec("PRAGMA synchronous=FULL");
    else if (!file->m_readOnly)
        file->m_walCheckpoints.watch(file->db(), path);
    return file;
}

Result<std::shared_ptr<TableFile>> TableFileCache::openFile(const std::string &path)
{
    try {
        return openChecked(path, path, SQLITE_OPEN_READWRITE, false);
    } catch (const SqlError &error) {
        int primary = error.code() & 0xff;
        bool cannotShare = primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY;
        if (!cannotShare || fileExists(path + "-wal")) {
            m_lastOpenFoundNoTable = foundNoTable(error.code());
            return Failure(reasonAt(path, error.what()));
        }
    }
    try {
        return openChecked(path, immutableUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, true);
    } catch (const SqlError &error) {
        m_lastOpenFoundNoTable = foundNoTable(error.code());
        return Failure(reasonAt(path, error.what()));
    }
}

Result<std::shared_ptr<TableFile>> TableFileCache::create(const std::string &path)
{
    const auto hold = WriteLocks::instance().holdForCall(path);
    if (!hold)
        return hold.failure();
    std::string key = canonicalPath(path);
    if (isInUse(key))
        return Failure(path + ": the table is in use");
    m_entries.erase(key);
    removeSideFiles(path);
    bool existed = fileExists(path);
    // Made here rather than by SQLite, which would give it 0644 whatever the
    // umask: a new table has the mode of any new file, 0666 less the umask.
    // SQLite gives its journal files the table's mode.
    if (!existed) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
            return Failure(path + ": cannot create the table: " + std::strerror(errno));
        ::close(fd);
    }
    try {
        Connection connection(path, SQLITE_OPEN_READWRITE);
        // Settings first: entering WAL writes the new file's first page
        // through a rollback journal, synced as the settings say.
        const bool scratch = isScratchTable(path);
        connection.exec(scratch ? kScratchSettings : kConnectionSettings);
        connection.exec(std::string("PRAGMA journal_mode=") + (scratch ? kScratchJournal : "WAL"));
        auto file = std::shared_ptr<TableFile>(new TableFile(path, std::move(connection), false));
        if (!scratch)
            file->m_walCheckpoints.watch(file->db(), path);
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0) {
            file->m_device = info.st_dev;
            file->m_inode = info.st_ino;
        }
        m_entries[canonicalPath(path)] = Entry{file, ++m_uses};
        return file;
    } catch (const SqlError &error) {
        Failure failure(reasonAt(path, error.what()));
        if (!existed) {
            ::unlink(path.c_str());
            removeSideFiles(path);
        }
        return failure;
    }
}

bool TableFileCache::isInUse(const std::string &path, const struct stat *known) const
{
    struct stat info {};
    std::string key;
    if (!keyOf(path, key, info, known))
        key = canonicalPath(path);
    auto entry = m_entries.find(key);
    return entry != m_entries.end() && entry->second.file.use_count() > 1;
}

Result<> TableFileCache::release(const std::string &path)
{
    struct stat info {};
    std::string key;
    if (!keyOf(path, key, info))
        key = canonicalPath(path);
    auto entry = m_entries.find(key);
    if (entry == m_entries.end())
        return {};
    if (entry->second.file.use_count() > 1)
        return Failure(path + ": the table is in use");
    m_entries.erase(entry);
    return {};
}

void TableFileCache::releaseIdle()
{
    std::erase_if(m_entries, [](const auto &entry) { return entry.second.file.use_count() == 1; });
}

std::vector<std::string> TableFileCache::letGoOfScratchTables()
{
    std::vector<std::string> failures;
    for (auto &[path, entry] : m_entries) {
        try {
            entry.file->settle();
        } catch (const SqlError &error) {
            failures.push_back(reasonAt(entry.file->path(), error.what()));
        }
    }
    std::erase_if(m_entries, [](const auto &entry) {
        return entry.second.file.use_count() == 1 && isScratchTable(entry.first) &&
               !entry.second.file->isHolding();
    });
    return failures;
}

void TableFileCache::endReadSnapshots()
{
    for (auto &[path, entry] : m_entries)
        entry.file->endRead();
    (void)letGoOfScratchTables(); // held records not written now are tried again later
}

void TableFileCache::trim()
{
    while (m_entries.size() > kIdleConnections) {
        auto oldest = m_entries.end();
        for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry)
            if (entry->second.file.use_count() == 1 &&
                (oldest == m_entries.end() || entry->second.lastUse < oldest->second.lastUse))
                oldest = entry;
        if (oldest == m_entries.end())
            return;
        m_entries.erase(oldest);
    }
}

} // namespace host::tables
