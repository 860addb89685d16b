#include "core/AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {

std::string systemError(std::string_view what, const std::string &file)
{
    return std::string(what) + " " + file + ": " + std::strerror(errno);
}

// The file a save replaces: the target of a symbolic link, else the path.
std::string replacedFile(const std::string &path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved))
            return resolved;
    }
    return path;
}

std::string directoryOf(const std::string &file)
{
    const std::size_t slash = file.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

mode_t modeForNewFile()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        bytes.remove_prefix(std::size_t(written));
    }
    return true;
}

} // namespace

bool replaceFileAtomically(const std::string &path, std::string_view bytes, std::string &error)
{
    const std::string target = replacedFile(path);
    std::string temporary = target + ".XXXXXX";
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        error = systemError("cannot create a temporary file beside", target);
        return false;
    }
    auto fail = [&](std::string reason) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.c_str());
        error = std::move(reason);
        return false;
    };

    struct stat status {};
    const mode_t mode = ::stat(target.c_str(), &status) == 0 ? (status.st_mode & 07777) : modeForNewFile();
    if (::fchmod(fd, mode) != 0)
        return fail(systemError("cannot set the permissions of", temporary));
    if (!writeAll(fd, bytes))
        return fail(systemError("cannot write", temporary));
    if (::fsync(fd) != 0)
        return fail(systemError("cannot flush", temporary));
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return fail(systemError("cannot write", temporary));
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return fail(systemError("cannot replace", target));

    // The new content is in place; syncing the directory makes the rename
    // itself durable. If that fails the save has still happened.
    const std::string directory = directoryOf(target);
    const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0 || ::fsync(dirFd) != 0)
        error = "saved, but not confirmed on disk: " + systemError("cannot sync the directory", directory);
    if (dirFd >= 0)
        ::close(dirFd);
    return true;
}

} // namespace host
