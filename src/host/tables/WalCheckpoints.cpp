#include "tables/WalCheckpoints.h"

#include "tables/Sqlite.h"

namespace host::tables {

WalCheckpoints::~WalCheckpoints()
{
    finish();
}

void WalCheckpoints::watch(sqlite3 *db, const std::string &tablePath)
{
    m_tablePath = tablePath;
    sqlite3_wal_hook(db, &WalCheckpoints::committed, this);
}

void WalCheckpoints::finish()
{
    if (m_background.joinable())
        m_background.join();
}

int WalCheckpoints::committed(void *self, sqlite3 *db, const char *schema, int frames)
{
    static_cast<WalCheckpoints *>(self)->afterCommit(db, schema, frames);
    return SQLITE_OK;
}

void WalCheckpoints::afterCommit(sqlite3 *db, const char *schema, int frames)
{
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

} // namespace host::tables
