#include "tables/WalWriteBehind.h"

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

WalWriteBehind::~WalWriteBehind()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void WalWriteBehind::watch(sqlite3 *db, const std::string &tablePath)
{
    m_walPath = tablePath + "-wal";
    sqlite3_stmt *statement = nullptr;
    int pageSize = 4096;
    if (sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        pageSize = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    m_frameBytes = kFrameHeaderBytes + pageSize;
    sqlite3_wal_hook(db, &WalWriteBehind::committed, this);
}

int WalWriteBehind::committed(void *self, sqlite3 *db, const char *schema, int frames)
{
    auto &watcher = *static_cast<WalWriteBehind *>(self);
    watcher.writeBehind(frames);
    if (frames >= kCheckpointFrames) {
        // As SQLite's own hook: a checkpoint that cannot finish now is
        // tried again after a later commit.
        sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    return SQLITE_OK;
}

void WalWriteBehind::writeBehind(int frames)
{
    if (frames < m_lastFrames)
        m_started = 0; // the WAL began again from its start
    m_lastFrames = frames;
    const std::int64_t end = kWalHeaderBytes + std::int64_t(frames) * m_frameBytes;
    if (m_unavailable || end - m_started < kWriteBehindBytes)
        return;
    if (m_fd < 0) {
        m_fd = ::open(m_walPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (m_fd < 0) {
            m_unavailable = true; // only the early start is lost
            return;
        }
    }
    ::sync_file_range(m_fd, m_started, end - m_started, SYNC_FILE_RANGE_WRITE);
    m_started = end;
}

} // namespace host::tables
