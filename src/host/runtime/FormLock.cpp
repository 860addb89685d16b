/*
 * Takes an exclusive flock on the file at a path and, while holding it, reads the file's identity,
 * bytes and content hash. lock() opens the file, retries until it gets the lock or the time limit
 * passes, checks that the path still names the opened file, and only then fills in what current()
 * and bytes() return. The descriptor stays open until the destructor closes it, so the lock lasts
 * as long as the object.
 */
#include "runtime/FormLock.h"

#include "core/ContentHash.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace host {

namespace {

std::chrono::milliseconds &waitLimit()
{
    static std::chrono::milliseconds wait{5000};
    return wait;
}

bool readAll(int fd, std::int64_t size, std::string &bytes)
{
    bytes.resize(std::size_t(size));
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        // One pread may return less than asked for, so the loop goes on from offset `filled`. A
        // return of 0 before `size` bytes means the file ended early and fails; a size of 0
        // succeeds without reading.
        const ssize_t got = ::pread(fd, bytes.data() + filled, bytes.size() - filled, off_t(filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        filled += std::size_t(got);
    }
    return true;
}

} // namespace

std::chrono::milliseconds FormLock::lockWait()
{
    return waitLimit();
}

void FormLock::setLockWait(std::chrono::milliseconds wait)
{
    waitLimit() = wait;
}

FormLock::~FormLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // releases the lock
}

Result<> FormLock::lock(const std::string &path, bool &changed)
{
    changed = false;
    // O_NONBLOCK keeps the open from hanging on a FIFO; the S_ISREG test below turns such a file
    // down.
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (m_fd < 0) {
        changed = errno == ENOENT;
        return Failure(path + (changed ? ": changed on disk since it was loaded: it is no longer there"
                                       : ": cannot be opened: " + std::string(std::strerror(errno))));
    }
    const auto giveUp = std::chrono::steady_clock::now() + waitLimit();
    auto pause = std::chrono::milliseconds(1);
    while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            return Failure(path + ": cannot be locked: " + std::strerror(errno));
        // Tested after a failed try, so a limit of 0 still makes one attempt.
        if (std::chrono::steady_clock::now() >= giveUp) {
            std::ostringstream seconds;
            seconds << double(waitLimit().count()) / 1000.0;
            return Failure(path + ": another program has been saving it for " + seconds.str() +
                           " seconds; not saved");
        }
        std::this_thread::sleep_for(pause);
        // The sleeps run 1, 2, 4, 8, 16, then 20 ms each.
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
    // The lock is on the file opened; while this waited, another program may
    // have renamed a new file over the path.
    struct stat locked {}, named {};
    if (::fstat(m_fd, &locked) != 0 || ::stat(path.c_str(), &named) != 0 ||
        locked.st_dev != named.st_dev || locked.st_ino != named.st_ino) {
        changed = true;
        return Failure(path + ": changed on disk since it was loaded");
    }
    m_current = fileIdentity(locked);
    if (!S_ISREG(locked.st_mode) || !readAll(m_fd, locked.st_size, m_bytes))
        return Failure(path + ": cannot be read: " + std::strerror(errno ? errno : EIO));
    m_current.hash = contentHash(m_bytes);
    return {};
}

} // namespace host
