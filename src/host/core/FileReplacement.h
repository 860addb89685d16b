#pragma once

#include "core/FileIdentity.h"
#include "host/frontend/Result.h"

#include <string>
#include <string_view>

namespace host {

// The steps of replacing a file so that a crash, a kill or a full disk
// leaves either the old content or the new, never a part: a temporary file
// beside it (see TemporaryFiles.h) that takes the replaced file's mode,
// owner and group (as far as this process may set them; a new file gets
// 0666 less the umask), written in full, synced, renamed over the file,
// and the directory synced. A symbolic link is followed: its target is
// replaced. A file this process could not write in place is refused: a
// read-only file stays read-only in content too. Until commit() succeeds
// the old file is untouched and the destructor removes the temporary file.
//
//   FileReplacement replacement(path);
//   if (Result<> created = replacement.create(); !created)
//       return created;
//   ... write(bytes), then commit()
//
// Content that another library writes (SQLite) goes through
// temporaryPath() after releaseHandle().
class FileReplacement {
public:
    explicit FileReplacement(const std::string &path);
    ~FileReplacement();
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    // The file that is replaced: the path, or the target of its link.
    const std::string &target() const { return m_target; }
    const std::string &temporaryPath() const { return m_temporary; }

    // Makes the temporary file; before that, removes the temporaries that
    // killed processes left in the directory.
    Result<> create();
    // Writes all of the bytes, however many calls that takes.
    Result<> write(std::string_view bytes);
    // Closes this process's handle on the temporary file, so that another
    // library can own the file's locks (closing any descriptor of a file
    // drops every POSIX lock the process holds on it).
    void releaseHandle();
    // Syncs the temporary file (commit does when it has not been), for a
    // caller with work of its own between the sync and the rename (the
    // journal keeps the old file).
    Result<> sync();
    // Renames the synced temporary file over the target and syncs the
    // directory. Ok once renamed, with a note that is empty, or says why
    // the rename is not confirmed when the directory sync failed ("saved,
    // but not confirmed on disk: ...").
    Result<std::string> commit();
    // The file now in place, once synced (its hash left to the caller).
    const FileIdentity &written() const { return m_written; }

private:
    Result<> keepAttributes();
    void discard();

    std::string m_target;
    std::string m_temporary;
    int m_fd = -1;
    bool m_synced = false;
    bool m_committed = false;
    FileIdentity m_written;
};

} // namespace host
