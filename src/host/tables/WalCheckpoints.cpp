#include "tables/WalCheckpoints.h"

#include "tables/Sqlite.h"

#include <fcntl.h>
#include <unistd.h>

namespace host::tables {

namespace {

// Writing begins each time this much more of the WAL waits for the disk.
constexpr std::int64_t kWriteBehindBytes = 8 << 20;
// The WAL file's header, before the first frame; each frame is a 24-byte
// header and a page.
constexpr std::int64_t kWalHeaderBytes = 32;
constexpr std::int64_t kFrameHeaderBytes = 24;

} // namespace

WalCheckpoints::~WalCheckpoints()
{
    finish();
    if (m_fd >= 0)
        ::close(m_fd);
}

void WalCheckpoints::watch(sqlite3 *db, const std::string &tablePath)
{
    m_tablePath = tablePath;
    sqlite3_stmt *statement = nullptr;
    int pageSize = 4096;
    if (sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        pageSize = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    m_frameBytes = kFrameHeaderBytes + pageSize;
    sqlite3_wal_hook(db, &WalCheckpoints::committed, this);
}

void WalCheckpoints::finish()
{
    if (m_background.joinable())
        m_background.join();
    if (m_writer.joinable())
        m_writer.join();
}

int WalCheckpoints::committed(void *self, sqlite3 *db, const char *schema, int frames)
{
    static_cast<WalCheckpoints *>(self)->afterCommit(db, schema, frames);
    return SQLITE_OK;
}

void WalCheckpoints::afterCommit(sqlite3 *db, const char *schema, int frames)
{
    writeBehind(frames);
    if (m_background.joinable()) {
        if (m_running && frames < kMostFrames)
            return;
        m_background.join();
        // Little left to copy, or the WAL at its largest: finish here, and
        // the next write begins the WAL from its start. A checkpoint that
        // cannot finish now (another program reads) is tried again after a
        // later commit, as SQLite's own is.
        if (frames - m_copied < kLittleLeft || frames >= kMostFrames) {
            sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            return;
        }
    } else if (frames < kCheckpointFrames) {
        return;
    }
    m_running = true;
    m_background = std::thread([this] {
        checkpointInBackground();
        m_running = false;
    });
}

void WalCheckpoints::checkpointInBackground()
{
    // Whatever fails here is left to the checkpoint after a later commit.
    int copied = 0;
    try {
        Connection connection(m_tablePath, SQLITE_OPEN_READWRITE);
        connection.exec("PRAGMA synchronous=NORMAL");
        int frames = 0;
        if (sqlite3_wal_checkpoint_v2(connection.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames,
                                      &copied) != SQLITE_OK)
            copied = 0;
        // A checkpoint that ends short of the WAL's end (the commits went on)
        // leaves the pages it copied unsynced, for the short one after a
        // commit to wait for. Synced here, through SQLite's own handle: a
        // descriptor of our own on the table file would drop its locks.
        sqlite3_file *file = nullptr;
        if (copied > 0 &&
            sqlite3_file_control(connection.get(), "main", SQLITE_FCNTL_FILE_POINTER, &file) ==
                SQLITE_OK &&
            file && file->pMethods)
            file->pMethods->xSync(file, SQLITE_SYNC_NORMAL);
    } catch (const SqlError &) {
    }
    m_copied = copied;
}

void WalCheckpoints::writeBehind(int frames)
{
    if (frames < m_lastFrames)
        m_started = 0; // the WAL began again from its start
    m_lastFrames = frames;
    const std::int64_t end = kWalHeaderBytes + std::int64_t(frames) * m_frameBytes;
    // Starting the writes waits while the disk's queue is full, so it is
    // done by a thread of its own; the range grows until that thread is free.
    if (m_unavailable || end - m_started < kWriteBehindBytes || m_writing)
        return;
    if (m_writer.joinable())
        m_writer.join();
    if (m_fd < 0) {
        m_fd = ::open((m_tablePath + "-wal").c_str(), O_RDONLY | O_CLOEXEC);
        if (m_fd < 0) {
            m_unavailable = true; // only the early start is lost
            return;
        }
    }
    m_writing = true;
    m_writer = std::thread([this, from = m_started, length = end - m_started] {
        ::sync_file_range(m_fd, from, length, SYNC_FILE_RANGE_WRITE);
        m_writing = false;
    });
    m_started = end;
}

} // namespace host::tables
