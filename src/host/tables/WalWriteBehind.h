#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace host::tables {

// Checkpoints a connection's WAL when it reaches kCheckpointFrames, as
// SQLite's own automatic checkpoint does, and starts writing the WAL out to
// the disk behind the commits, a few megabytes at a time.
//
// Why: with synchronous=NORMAL the WAL is synced before every checkpoint.
// The kernel holds back the writes of a commit until then, so each
// checkpoint waited for 64 MiB to reach the disk while nothing else went
// on. Started early (sync_file_range, which only starts the writes and
// gives no guarantee), those writes overlap the work of the next commits,
// and the sync at the checkpoint finds little left to do. Durability is
// unchanged: the checkpoint's sync is what guarantees, as before.
//
// The WAL is opened once more, read-only, for this. That is safe where a
// second descriptor on the table file itself is not: SQLite takes no POSIX
// locks on the WAL (its locks are on the table file and the -shm file), so
// closing this descriptor drops none of them.
class WalWriteBehind {
public:
    // The WAL is checkpointed at 64 MiB of 4 KiB pages rather than SQLite's
    // 4 MiB: every checkpoint syncs twice, and a catalog run commits
    // thousands of times.
    static constexpr int kCheckpointFrames = 16384;

    WalWriteBehind() = default;
    ~WalWriteBehind();
    WalWriteBehind(const WalWriteBehind &) = delete;
    WalWriteBehind &operator=(const WalWriteBehind &) = delete;

    // Takes over the connection's WAL hook (and so its automatic
    // checkpoint); the connection must not outlive this object.
    void watch(sqlite3 *db, const std::string &tablePath);

private:
    static int committed(void *self, sqlite3 *db, const char *schema, int frames);
    void writeBehind(int frames);

    std::string m_walPath;
    int m_fd = -1;
    bool m_unavailable = false;
    std::int64_t m_frameBytes = 0;
    int m_lastFrames = 0;
    std::int64_t m_started = 0; // bytes of the WAL whose writing has begun
};

} // namespace host::tables
