#include "core/AtomicFile.h"
#include "core/WriteAll.h"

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

} // namespace

AtomicReplacement::AtomicReplacement(const std::string &path) : m_target(replacedFile(path)) {}

AtomicReplacement::~AtomicReplacement()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_temporary.empty() && !m_committed)
        ::unlink(m_temporary.c_str());
}

bool AtomicReplacement::fail(std::string reason, std::string &error)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
    m_temporary.clear();
    error = std::move(reason);
    return false;
}

bool AtomicReplacement::write(std::string_view bytes, std::string &error)
{
    std::string temporary = m_target + ".XXXXXX";
    m_fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (m_fd < 0) {
        error = systemError("cannot create a temporary file beside", m_target);
        return false;
    }
    m_temporary = std::move(temporary);
    struct stat status {};
    const mode_t mode =
        ::stat(m_target.c_str(), &status) == 0 ? (status.st_mode & 07777) : modeForNewFile();
    if (::fchmod(m_fd, mode) != 0)
        return fail(systemError("cannot set the permissions of", m_temporary), error);
    if (!writeAll(m_fd, bytes))
        return fail(systemError("cannot write", m_temporary), error);
    return true;
}

bool AtomicReplacement::sync(std::string &error)
{
    if (::fsync(m_fd) != 0)
        return fail(systemError("cannot flush", m_temporary), error);
    struct stat status {};
    if (::fstat(m_fd, &status) == 0)
        m_written = fileIdentity(status);
    const int closed = ::close(m_fd);
    m_fd = -1;
    if (closed != 0)
        return fail(systemError("cannot write", m_temporary), error);
    return true;
}

bool AtomicReplacement::commit(std::string &error)
{
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        return fail(systemError("cannot replace", m_target), error);
    m_committed = true;

    // The new content is in place; syncing the directory makes the rename
    // itself durable. If that fails the save has still happened.
    const std::string directory = directoryOf(m_target);
    const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0 || ::fsync(dirFd) != 0)
        error = "saved, but not confirmed on disk: " +
                systemError("cannot sync the directory", directory);
    if (dirFd >= 0)
        ::close(dirFd);
    return true;
}

bool replaceFileAtomically(const std::string &path, std::string_view bytes, std::string &error)
{
    AtomicReplacement replacement(path);
    return replacement.write(bytes, error) && replacement.sync(error) && replacement.commit(error);
}

} // namespace host
