#pragma once

#include "core/FileIdentity.h"

#include <string>
#include <string_view>

namespace host {

// Replaces the file's content with `bytes` so that a crash, a kill or a full
// disk leaves either the old content or the new, never a part: the bytes go
// to a temporary file beside it (the file's name + ".XXXXXX", which no
// listing of "*.FSL" takes for a form), every write's byte count checked,
// fsync, rename over the file, fsync of the directory. A symbolic link is
// followed: its target is replaced. On failure the answer is false with the
// reason in `error`, the old file is left whole and the temporary file is
// removed. A file that is replaced keeps its permission bits.
bool replaceFileAtomically(const std::string &path, std::string_view bytes, std::string &error);

// The same replace in its three steps, for a caller that has work of its own
// to do between them (the journal keeps the old file before the rename):
// write the temporary file, sync it, rename it over the file. Each answers
// false with the reason in `error`; the temporary file is removed unless
// the rename happened.
class AtomicReplacement {
public:
    explicit AtomicReplacement(const std::string &path);
    ~AtomicReplacement();
    AtomicReplacement(const AtomicReplacement &) = delete;
    AtomicReplacement &operator=(const AtomicReplacement &) = delete;

    // The file that is replaced: the target of a symbolic link, else the path.
    const std::string &target() const { return m_target; }

    bool write(std::string_view bytes, std::string &error);
    bool sync(std::string &error);
    // After a rename whose directory sync failed the answer is still true,
    // with "saved, but not confirmed on disk: ..." in `error`.
    bool commit(std::string &error);

    // The file that replaced the old one, once synced.
    const FileIdentity &written() const { return m_written; }

private:
    bool fail(std::string reason, std::string &error);

    std::string m_target;
    std::string m_temporary;
    int m_fd = -1;
    bool m_committed = false;
    FileIdentity m_written;
};

} // namespace host
