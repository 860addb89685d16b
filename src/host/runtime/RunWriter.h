#pragma once

#include "runtime/RunManifest.h"

#include "host/frontend/Result.h"

#include <sys/types.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace host {

// A run being written: its folder under the runs directory, the old files
// kept in it and its manifest. Every step that fails answers the reason and
// leaves what was written before it readable.
class RunWriter {
public:
    RunWriter() = default;
    ~RunWriter();
    RunWriter(const RunWriter &) = delete;
    RunWriter &operator=(const RunWriter &) = delete;

    // Makes the run's folder with a new id (the time and a counter) and
    // writes the manifest's first line, synced with the folder.
    Result<> begin(RunManifest header);
    const std::string &id() const { return m_id; }
    const std::string &folder() const { return m_folder; }

    // Before the form's file is replaced: keeps the old file, unless this run
    // keeps it already, as a hard link to the locked descriptor's file, or,
    // on another file system, as a copy of `oldBytes`; then appends the
    // entry. Nothing of it is durable before sync(). The entry's number.
    Result<int> keep(std::string_view form, const std::string &path, int lockedFd, std::string_view oldBytes,
                     const std::string &oldHash, const std::string &newHash);
    // Makes every kept file and entry durable, or, where the file system
    // commits metadata in order and only links were kept, as durable as the
    // sync of a file on it that the caller makes next (the form's new file,
    // before its rename).
    Result<> sync();
    // After the replace; not synced: an entry without its outcome is read as
    // "the run died in it", which the file's hash settles.
    void outcome(int entry, bool saved, const std::string &reason);
    // The manifest's last line, synced.
    Result<> end(RunManifest::Time ended, bool stopped, int failedForms);

private:
    std::string keptName(const std::string &path) const;
    Result<> append(const std::string &line);

    std::string m_id;
    std::string m_folder;
    int m_folderFd = -1;
    int m_manifestFd = -1;
    off_t m_manifestSize = 0;
    int m_entries = 0;
    bool m_folderChanged = false;
    bool m_metadataInOrder = false;
    std::vector<int> m_unsyncedCopies;
    std::unordered_map<std::string, std::string> m_kept; // path -> kept name
};

} // namespace host
