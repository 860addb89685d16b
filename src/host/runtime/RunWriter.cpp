#include "runtime/RunWriter.h"

#include "runtime/RunFolders.h"

#include "core/WriteAll.h"

#include "host/frontend/Runs.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace host {

namespace {

// File systems whose journal commits every metadata change made before a
// file's fsync with it, and data written out before it with the commit's
// flush of the disk.
constexpr long ext4Magic = 0xEF53;
constexpr long xfsMagic = 0x58465342;

std::string systemError(const std::string &what)
{
    return what + ": " + std::strerror(errno);
}

bool syncDirectory(const std::string &directory)
{
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

std::string idPrefix(RunManifest::Time time)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm parts{};
    ::gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

} // namespace

RunWriter::~RunWriter()
{
    for (int fd : m_unsyncedCopies)
        ::close(fd);
    if (m_manifestFd >= 0)
        ::close(m_manifestFd);
    if (m_folderFd >= 0)
        ::close(m_folderFd);
}

Result<> RunWriter::begin(RunManifest header)
{
    const std::string runs = runsDirectory();
    if (auto made = makeDirectories(runs); !made)
        return made;
    const std::string prefix = idPrefix(header.started);
    // After the runs of this second, also those pruned since: ids sort as
    // the runs started.
    int counter = 1;
    for (const std::string &id : runIds())
        if (id.compare(0, prefix.size(), prefix) == 0)
            counter = std::max(counter, std::atoi(id.c_str() + prefix.size() + 1) + 1);
    for (; counter <= 999 && m_folder.empty(); ++counter) {
        char id[32];
        std::snprintf(id, sizeof id, "%s-%03d", prefix.c_str(), counter);
        if (::mkdir(runFolder(id).c_str(), 0700) == 0) {
            m_id = id;
            m_folder = runFolder(id);
        } else if (errno != EEXIST) {
            return Failure(systemError("cannot make a run's folder in " + runs));
        }
    }
    if (m_folder.empty())
        return Failure("cannot make a run's folder in " + runs + ": a thousand runs started this second");
    m_folderFd = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    m_manifestFd = m_folderFd < 0 ? -1
                                  : ::openat(m_folderFd, "manifest.jsonl",
                                             O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
    if (m_manifestFd < 0) {
        Failure failure(systemError("cannot write the manifest in " + m_folder));
        ::rmdir(m_folder.c_str());
        return failure;
    }
    struct statfs fileSystem {};
    m_metadataInOrder = ::fstatfs(m_folderFd, &fileSystem) == 0 &&
                        (fileSystem.f_type == ext4Magic || fileSystem.f_type == xfsMagic);
    // Held while the run is written: the pruning of old runs passes it over.
    ::flock(m_manifestFd, LOCK_SH);
    header.id = m_id;
    if (auto appended = append(manifestHeaderLine(header)); !appended)
        return appended;
    if (::fdatasync(m_manifestFd) != 0 || ::fsync(m_folderFd) != 0 || !syncDirectory(runs))
        return Failure(systemError("cannot sync the run's folder " + m_folder));
    return {};
}

std::string RunWriter::keptName(const std::string &path) const
{
    const std::size_t slash = path.rfind('/');
    std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
    if (base.size() > 200)
        base.resize(200);
    char number[16];
    std::snprintf(number, sizeof number, "%06d-", m_entries + 1);
    return number + base;
}

Result<int> RunWriter::keep(std::string_view form, const std::string &path, int lockedFd,
                            std::string_view oldBytes, const std::string &oldHash,
                            const std::string &newHash)
{
    auto kept = m_kept.find(path);
    if (kept == m_kept.end()) {
        const std::string name = keptName(path);
        // The saves replace a form by renaming a new file over it, so a link
        // to the old file keeps the old bytes.
        const std::string lockedFile = "/proc/self/fd/" + std::to_string(lockedFd);
        if (::linkat(AT_FDCWD, lockedFile.c_str(), m_folderFd, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            const int copy =
                ::openat(m_folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (copy < 0 || !writeAll(copy, oldBytes)) {
                Failure failure(systemError("cannot keep the old file of " + path +
                                            " in the run's folder " + m_folder));
                if (copy >= 0) {
                    ::close(copy);
                    ::unlinkat(m_folderFd, name.c_str(), 0);
                }
                return failure;
            }
            m_unsyncedCopies.push_back(copy);
        }
        m_folderChanged = true;
        kept = m_kept.emplace(path, name).first;
    }
    ManifestEntry entry;
    entry.number = m_entries + 1;
    entry.form = form;
    entry.path = path;
    entry.oldHash = oldHash;
    entry.newHash = newHash;
    entry.kept = kept->second;
    if (auto appended = append(manifestEntryLine(entry)); !appended)
        return std::move(appended).failure();
    return ++m_entries;
}

Result<> RunWriter::sync()
{
    if (m_unsyncedCopies.empty() && m_metadataInOrder) {
        // Only links and lines since the last sync, on a file system whose
        // journal commits metadata in the order it was changed: the lines are
        // written out here, and the sync of the form's new file that follows
        // (before its rename) commits them with the links. A sync of their
        // own would cost two more flushes of the disk for every form.
        if (::sync_file_range(m_manifestFd, 0, 0,
                              SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                                  SYNC_FILE_RANGE_WAIT_AFTER) != 0) {
            return Failure(systemError("cannot write the manifest in " + m_folder));
        }
        m_folderChanged = false;
        return {};
    }
    for (int &copy : m_unsyncedCopies) {
        const bool synced = ::fsync(copy) == 0;
        ::close(copy);
        copy = -1;
        if (!synced) {
            m_unsyncedCopies.clear();
            return Failure(systemError("cannot sync a kept file in " + m_folder));
        }
    }
    m_unsyncedCopies.clear();
    if (::fdatasync(m_manifestFd) != 0)
        return Failure(systemError("cannot sync the manifest in " + m_folder));
    if (m_folderChanged && ::fsync(m_folderFd) != 0)
        return Failure(systemError("cannot sync the run's folder " + m_folder));
    m_folderChanged = false;
    return {};
}

void RunWriter::outcome(int entry, bool saved, const std::string &reason)
{
    (void)append(manifestOutcomeLine(entry, saved, reason));
}

Result<> RunWriter::end(RunManifest::Time ended, bool stopped, int failedForms)
{
    if (auto appended = append(manifestEndLine(ended, stopped, failedForms)); !appended)
        return appended;
    if (::fdatasync(m_manifestFd) != 0)
        return Failure(systemError("cannot sync the manifest in " + m_folder));
    return {};
}

Result<> RunWriter::append(const std::string &line)
{
    if (writeAll(m_manifestFd, line)) {
        m_manifestSize += off_t(line.size());
        return {};
    }
    std::string reason = systemError("cannot write the manifest in " + m_folder);
    // A part of a line would make the lines after it unreadable.
    if (::ftruncate(m_manifestFd, m_manifestSize) != 0)
        reason += " (and it could not be cut back to its last whole line)";
    return Failure(std::move(reason));
}

} // namespace host
