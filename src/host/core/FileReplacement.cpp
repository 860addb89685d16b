#include "core/FileReplacement.h"

#include "core/FilePath.h"
#include "core/TemporaryFiles.h"
#include "core/WriteAll.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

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

mode_t modeForNewFile()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Whether this process may write the file where it is, as the user's other
// programs would (the effective ids, root's override included).
bool isWritableInPlace(const std::string &file)
{
    return ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0 || errno != EACCES;
}

} // namespace

FileReplacement::FileReplacement(const std::string &path) : m_target(replacedFile(path)) {}

FileReplacement::~FileReplacement()
{
    discard();
}

Result<> FileReplacement::create()
{
    discard();
    if (!isWritableInPlace(m_target))
        return Failure(m_target + ": the file is read-only");
    removeStaleTemporaries(directoryOf(m_target));
    m_temporary = temporaryTemplateFor(m_target);
    m_fd = ::mkostemp(m_temporary.data(), O_CLOEXEC);
    if (m_fd < 0) {
        Failure failure(systemError("cannot create a temporary file beside", m_target));
        m_temporary.clear();
        return failure;
    }
    Result<> kept = keepAttributes();
    if (!kept)
        discard();
    return kept;
}

// The replaced file's mode, owner and group on the temporary file. Root
// keeps any owner; another user keeps the group where it is one of theirs,
// and cannot give a file away, so EPERM there is no failure: such a user
// could not have made the file with that owner either.
Result<> FileReplacement::keepAttributes()
{
    struct stat status {};
    if (::stat(m_target.c_str(), &status) != 0) {
        if (::fchmod(m_fd, modeForNewFile()) != 0)
            return Failure(systemError("cannot set the permissions of", m_temporary));
        return {};
    }
    if (::fchown(m_fd, status.st_uid, status.st_gid) != 0) {
        if (errno != EPERM)
            return Failure(systemError("cannot keep the owner of", m_target));
        if (::fchown(m_fd, uid_t(-1), status.st_gid) != 0 && errno != EPERM)
            return Failure(systemError("cannot keep the group of", m_target));
    }
    // After the owner: changing it clears the set-id bits.
    if (::fchmod(m_fd, status.st_mode & 07777) != 0)
        return Failure(systemError("cannot set the permissions of", m_temporary));
    return {};
}

Result<> FileReplacement::write(std::string_view bytes)
{
    if (!writeAll(m_fd, bytes))
        return Failure(systemError("cannot write", m_temporary));
    return {};
}

void FileReplacement::releaseHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

Result<> FileReplacement::sync()
{
    if (m_temporary.empty())
        return Failure(m_target + ": no temporary file to put in its place");
    if (m_fd < 0) {
        m_fd = ::open(m_temporary.c_str(), O_RDONLY | O_CLOEXEC);
        if (m_fd < 0)
            return Failure(systemError("cannot open", m_temporary));
    }
    if (::fsync(m_fd) != 0)
        return Failure(systemError("cannot flush", m_temporary));
    struct stat status {};
    if (::fstat(m_fd, &status) == 0)
        m_written = fileIdentity(status);
    const int closed = ::close(m_fd);
    m_fd = -1;
    if (closed != 0)
        return Failure(systemError("cannot write", m_temporary));
    m_synced = true;
    return {};
}

Result<std::string> FileReplacement::commit()
{
    if (!m_synced) {
        if (Result<> synced = sync(); !synced)
            return std::move(synced).failure();
    }
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        return Failure(systemError("cannot replace", m_target));
    m_committed = true;

    // The new content is in place; syncing the directory makes the rename
    // itself durable. If that fails the save has still happened.
    std::string note;
    const std::string directory = directoryOf(m_target);
    const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0 || ::fsync(dirFd) != 0)
        note = "saved, but not confirmed on disk: " + systemError("cannot sync the directory", directory);
    if (dirFd >= 0)
        ::close(dirFd);
    return note;
}

void FileReplacement::discard()
{
    releaseHandle();
    if (!m_committed && !m_temporary.empty())
        ::unlink(m_temporary.c_str());
    m_temporary.clear();
    m_committed = false;
}

} // namespace host
