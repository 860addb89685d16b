#pragma once

#include <sqlite3.h>

#include <atomic>
#include <string>
#include <thread>

namespace host::tables {

// When a connection's WAL is copied into its table file. With
// synchronous=NORMAL a checkpoint syncs the WAL, copies its pages into the
// table file and syncs that: in a run of thousands of commits this was a
// fifth of the time, all of it spent waiting in the thread that commits.
//
// The WAL is checkpointed once it holds kCheckpointFrames (8 MiB of 4 KiB
// pages). The checkpoint runs in a thread of its own, on a connection of its
// own, while the commits go on; SQLite's WAL allows a checkpoint beside a
// writer. It syncs the pages it copied itself: SQLite syncs the table file
// only after a checkpoint that reached the WAL's end. When it is done and
// what was committed meanwhile is little (kLittleLeft), a short checkpoint
// after the next commit copies that in the committing thread, so that the
// WAL then begins again from its start; when it is more, another background
// checkpoint follows. A WAL grown to kMostFrames makes the commit wait and
// finish the checkpoint itself. So the copying goes on beside the commits,
// and what is left for the checkpoint SQLite makes when the table closes (at
// the end of the program, in the thread that closes it) is what the last
// commits wrote: with a checkpoint only every 64 MiB, that one copied and
// synced up to 64 MiB, most of a small catalogue run's time after its last
// form.
//
// Durability is what SQLite's checkpoints give: only their syncs guarantee.
class WalCheckpoints {
public:
    static constexpr int kCheckpointFrames = 2048;
    static constexpr int kLittleLeft = 256;
    static constexpr int kMostFrames = 65536;

    WalCheckpoints() = default;
    ~WalCheckpoints();
    WalCheckpoints(const WalCheckpoints &) = delete;
    WalCheckpoints &operator=(const WalCheckpoints &) = delete;

    // Takes over the connection's WAL hook (and so SQLite's automatic
    // checkpoint).
    void watch(sqlite3 *db, const std::string &tablePath);
    // Waits for a checkpoint running in the background; call before the
    // connection closes.
    void finish();

private:
    static int committed(void *self, sqlite3 *db, const char *schema, int frames);
    void afterCommit(sqlite3 *db, const char *schema, int frames);
    void checkpointInBackground();

    std::string m_tablePath;
    std::thread m_background;
    std::atomic<bool> m_running{false};
    int m_copied = 0; // frames the last background checkpoint copied; read after join
};

} // namespace host::tables
