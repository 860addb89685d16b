/*
 * Turns an flock on a small file into a count of holds for each directory. holdFor finds the
 * directory's entry in m_locks, take gets the flock if it is not held yet, and the Hold returned
 * keeps the count up until its destructor calls dropHold. Between beginAction and endAction a
 * count of zero does not let go, so consecutive writes share one lock. waitForOtherWriter only
 * probes the same file and keeps nothing.
 */
#include "tables/WriteLocks.h"

#include "tables/FilePaths.h"
#include "tables/Sqlite.h"

#include "core/Progress.h"

#include "host/HostError.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <thread>
#include <utility>

namespace host::tables {

namespace {

// The pause between two tries; the default wait of 5 seconds allows about 250 of them.
constexpr std::chrono::milliseconds kRetryEvery{20};

// The process id the holder wrote into the lock file; "" when none.
std::string holderOf(int fd)
{
    // At most 31 bytes are read, and a failed read gives "". Keeping only digits drops the newline
    // that take writes: "4711\n" becomes "4711".
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    std::string pid(text, n > 0 ? std::size_t(n) : 0);
    pid.erase(std::remove_if(pid.begin(), pid.end(), [](char c) { return c < '0' || c > '9'; }), pid.end());
    return pid;
}

} // namespace

WriteLocks &WriteLocks::instance()
{
    static WriteLocks *const locks = new WriteLocks;
    return *locks;
}

WriteLocks::Hold::~Hold()
{
    if (!m_key.empty())
        WriteLocks::instance().dropHold(m_key);
}

// The exchange leaves the other key surely empty; after a plain move it would be unspecified, and
// the same hold could be dropped twice.
WriteLocks::Hold::Hold(Hold &&other) noexcept : m_key(std::exchange(other.m_key, std::string()))
{
}

WriteLocks::Hold &WriteLocks::Hold::operator=(Hold &&other) noexcept
{
    if (this != &other) {
        if (!m_key.empty())
            WriteLocks::instance().dropHold(m_key);
        m_key = std::exchange(other.m_key, std::string());
    }
    return *this;
}

WriteLocks::Hold WriteLocks::holdFor(const std::string &path)
{
    const std::string directory = directoryOf(path);
    struct stat info {};
    if (::stat(directory.c_str(), &info) != 0)
        return Hold(); // the write itself will say what is wrong
    // The key stands for the directory itself, so "data", "./data" and a symbolic link to it share
    // one entry; device 2049 and inode 131 give "2049:131".
    std::string key = std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
    Lock &lock = m_locks[key];
    if (!lock.held)
        lock.directory = directory; // the inode may be a removed directory's again

    // A refusal throws before the count rises, so there is nothing to drop. When take returns
    // without a lock the hold is still counted, and the next holdFor tries again.
    take(lock);
    ++lock.holds;
    return Hold(std::move(key));
}

Result<WriteLocks::Hold> WriteLocks::holdForCall(const std::string &path)
{
    try {
        return holdFor(path);
    } catch (const SqlError &error) {
        return Failure(reasonAt(path, error.what()));
    }
}

// The lock file exists only while a process holds it: the holder removes it
// before letting go. So a lock taken on a file that has meanwhile been
// removed (or replaced) holds nothing, and is tried again on the new one.
void WriteLocks::take(Lock &lock)
{
    if (lock.held)
        return;
    const std::string file = lock.directory + "/" + std::string(fileName);
    const auto deadline = waitEnds();
    while (true) {
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            return; // a directory we cannot write: its writes fail on their own
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // The former holder may have unlinked the file between the open and the flock. Other
            // processes meet this lock only if the name still leads to the inode opened here.
            struct stat opened {}, named {};
            if (::fstat(fd, &opened) == 0 && ::stat(file.c_str(), &named) == 0 &&
                opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
                const std::string pid = std::to_string(::getpid()) + "\n";
                // Emptied first, or "12\n" written over "4711\n" would leave "12\n1\n", which
                // holderOf reads as 121.
                if (::ftruncate(fd, 0) == 0)
                    (void)!::pwrite(fd, pid.data(), pid.size(), 0);
                lock.fd = fd;
                lock.held = true;
                return;
            }
            ::close(fd);
            continue;
        }
        // Saved at once, as the calls in holderOf and close may overwrite errno.
        const int error = errno;
        const std::string holder = holderOf(fd);
        ::close(fd);
        if (error != EWOULDBLOCK && error != EINTR)
            return; // a file system without locks: written as before
        if (std::chrono::steady_clock::now() >= deadline)
            throw SqlError(SQLITE_BUSY, refusal(lock.directory, holder));
        waitAWhile(lock.directory);
    }
}

bool WriteLocks::waitForOtherWriter(const std::string &path, std::string &stillWriting)
{
    const std::string directory = directoryOf(path);
    // An flock through a second descriptor conflicts with the first even within one process, so
    // without this test the process would wait for itself.
    if (holds(directory))
        return false;
    const std::string file = directory + "/" + std::string(fileName);
    const auto deadline = waitEnds();
    bool waited = false;
    while (true) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return waited; // no lock file: nobody writes there
        // A shared lock conflicts with a writer's exclusive one, but not with other readers
        // probing at the same time.
        const bool free = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
        const std::string holder = free ? std::string() : holderOf(fd);
        ::close(fd); // and with it the shared lock, if taken
        if (free)
            return waited;
        if (std::chrono::steady_clock::now() >= deadline) {
            stillWriting = refusal(directory, holder);
            return false;
        }
        waited = true;
        waitAWhile(directory);
    }
}

std::chrono::steady_clock::time_point WriteLocks::waitEnds() const
{
    return std::chrono::steady_clock::now() +
           (m_inAction && m_refusedInAction ? std::chrono::milliseconds(0) : m_wait);
}

void WriteLocks::waitAWhile(const std::string &directory)
{
    reportProgress("Waiting for another process to finish writing in ", directory);
    std::this_thread::sleep_for(kRetryEvery);
}

std::string WriteLocks::refusal(const std::string &directory, const std::string &holder)
{
    std::string reason = directory + ": in use by " + (holder.empty() ? "another process" : "process " + holder);
    if (m_inAction) {
        m_refusedInAction = true;
        if (std::find(m_refusals.begin(), m_refusals.end(), reason) == m_refusals.end())
            m_refusals.push_back(reason);
    }
    return reason;
}

// The name goes while the flock is still held. The other way round, another process could lock the
// file in between and lose its name to this unlink, and a third could then lock a new file beside
// it.
void WriteLocks::letGo(Lock &lock)
{
    if (!lock.held)
        return;
    ::unlink((lock.directory + "/" + std::string(fileName)).c_str());
    ::close(lock.fd); // lets go of the flock
    lock.fd = -1;
    lock.held = false;
}

void WriteLocks::dropHold(const std::string &key)
{
    auto found = m_locks.find(key);
    if (found == m_locks.end())
        return;
    Lock &lock = found->second;
    if (--lock.holds == 0 && !m_inAction)
        letGo(lock);
}

void WriteLocks::beginAction()
{
    m_inAction = true;
    m_refusedInAction = false;
    m_refusals.clear();
}

std::vector<std::string> WriteLocks::endAction()
{
    m_inAction = false;
    m_refusedInAction = false;
    // A lock with a living Hold stays; dropHold lets it go when the count reaches zero, as
    // m_inAction is false by then.
    for (auto &[key, lock] : m_locks)
        if (lock.holds == 0)
            letGo(lock);
    return std::exchange(m_refusals, {});
}

// The counts stay as they are, because the Hold objects live on and will each lower them later;
// letGo does nothing for a lock already gone.
void WriteLocks::releaseAll()
{
    for (auto &[key, lock] : m_locks)
        letGo(lock);
}

bool WriteLocks::holds(const std::string &directory) const
{
    struct stat info {};
    if (::stat(directory.c_str(), &info) != 0)
        return false;
    auto found = m_locks.find(std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino));
    return found != m_locks.end() && found->second.held;
}

} // namespace host::tables
