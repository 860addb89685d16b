/*
 * Puts the maker's process id into temporary file names, reads it back, and deletes the files
 * whose maker has gone. The template and the parser must agree on the name's format.
 */
#include "core/TemporaryFiles.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <set>

namespace host {

namespace {

constexpr std::string_view kMark = ".corvane-";
constexpr std::size_t kRandomLength = 6;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isGone(pid_t pid)
{
    // Signal 0 only tests for the process. EPERM means it exists but belongs to another user, so
    // only ESRCH counts as gone.
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

} // namespace

std::string temporaryTemplateFor(const std::string &file)
{
    return file + std::string(kMark) + std::to_string(::getpid()) + "-XXXXXX";
}

std::optional<pid_t> temporaryFileMaker(std::string_view name)
{
    // A side file's ending follows the random characters, so it comes off before the rest is
    // parsed.
    for (std::string_view side : {"-wal", "-shm", "-journal"}) {
        if (name.size() > side.size() && name.substr(name.size() - side.size()) == side) {
            name.remove_suffix(side.size());
            break;
        }
    }
    const std::size_t mark = name.rfind(kMark);
    if (mark == std::string_view::npos || mark == 0)
        return std::nullopt;
    std::string_view rest = name.substr(mark + kMark.size());
    // The least that fits is one digit, the dash and six characters: "42-abcdef" leaves the digits
    // "42".
    if (rest.size() < kRandomLength + 2 || rest[rest.size() - kRandomLength - 1] != '-')
        return std::nullopt;
    const std::string_view digits = rest.substr(0, rest.size() - kRandomLength - 1);
    // Nine digits can't overflow a 32-bit id in the loop below.
    if (digits.size() > 9)
        return std::nullopt;
    pid_t pid = 0;
    for (char c : digits) {
        if (!isDigit(c))
            return std::nullopt;
        pid = pid * 10 + (c - '0');
    }
    if (pid <= 0)
        return std::nullopt;
    return pid;
}

void removeStaleTemporaries(const std::string &directory)
{
    static std::mutex mutex;
    static std::set<std::string> swept;
    {
        std::lock_guard lock(mutex);
        // The directory is recorded before it is read, so one that can't be opened is not tried
        // again.
        if (!swept.insert(directory).second)
            return;
    }
    std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(directory.c_str()), ::closedir);
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir.get());
    while (const dirent *entry = ::readdir(dir.get())) {
        const auto maker = temporaryFileMaker(entry->d_name);
        if (maker && *maker != ::getpid() && isGone(*maker))
            ::unlinkat(dirFd, entry->d_name, 0);
    }
}

} // namespace host
