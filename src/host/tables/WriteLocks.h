#pragma once

#include "host/frontend/Result.h"

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host::tables {

// One writer per directory among processes. A process takes a directory's
// write lock (an exclusive flock on WriteLocks::fileName in the directory,
// which holds the holder's process id and is removed when let go) before it
// first writes a table there and keeps it:
//
// - during a user action (the runtime says when one begins and ends), until
//   the action ends or waits for a person (releaseAll), whichever comes
//   first; the next write takes it again;
// - outside any (tests, the install command), while a write call or a write
//   transaction of the process in that directory lasts.
//
// A lock that another process holds is waited for up to kWait; then the
// write is refused with "DIR: in use by process N", as any other failure of
// that call. Reading never takes the lock. A directory where the lock file
// cannot be made (one the user cannot write) is written without it: its
// writes fail on their own. Used from the handlers' thread only.
class WriteLocks {
public:
    static constexpr std::string_view fileName = ".corvane-write.lock";
    static constexpr std::chrono::seconds kWait{5};

    // Never destroyed: tables cached until the process ends hold locks
    // (the kernel lets them go with the process).
    static WriteLocks &instance();

    // Keeps the lock of one directory while it lives (see holdFor).
    class Hold {
    public:
        Hold() = default;
        ~Hold();
        Hold(Hold &&other) noexcept;
        Hold &operator=(Hold &&other) noexcept;

    private:
        friend class WriteLocks;
        explicit Hold(std::string key) : m_key(std::move(key)) {}
        std::string m_key; // "" when nothing is held
    };

    // The lock of the directory of `path` (a file about to be written or
    // made), taken unless this process holds it. Raises SqlError
    // (SQLITE_BUSY) with the reason when another process keeps it past the
    // wait; within an action that was refused once, later writes no longer
    // wait, so a long pass does not wait at every step.
    Hold holdFor(const std::string &path);
    // As holdFor, with the reason as a failure. A call takes its hold before it looks at the files it
    // writes, so that what it finds is not changed by another process
    // before it writes.
    Result<Hold> holdForCall(const std::string &path);

    // A read that finds a table file unfinished (another process may be
    // making it) waits here while another process holds the directory's
    // lock. True when one did and has let go within the wait: look again.
    // False at once when nobody else holds it; false with the refusal in
    // `stillWriting` when the other still holds it after the wait.
    bool waitForOtherWriter(const std::string &path, std::string &stillWriting);

    // A user action begins; its locks stay until it ends or waits.
    void beginAction();
    // The action has ended: every lock is let go. Answers the refusals met
    // during it, each reason once, for the action's record.
    std::vector<std::string> endAction();
    // The action waits for a person: every lock is let go.
    void releaseAll();

    // How long a write waits for another process's lock: kWait unless a
    // test sets a shorter time.
    void setWait(std::chrono::milliseconds wait) { m_wait = wait; }

    // Whether this process holds the directory's lock now.
    bool holds(const std::string &directory) const;

private:
    struct Lock {
        std::string directory;
        int fd = -1;
        bool held = false;
        int holds = 0;
    };

    WriteLocks() = default;
    void take(Lock &lock);
    std::chrono::steady_clock::time_point waitEnds() const;
    static void waitAWhile(const std::string &directory);
    // "DIR: in use by process N", noted for the action's record.
    std::string refusal(const std::string &directory, const std::string &holder);
    void letGo(Lock &lock);
    void dropHold(const std::string &key);

    std::map<std::string, Lock> m_locks; // by the directory's device and inode
    std::chrono::milliseconds m_wait = kWait;
    bool m_inAction = false;
    bool m_refusedInAction = false;
    std::vector<std::string> m_refusals;
};

} // namespace host::tables
