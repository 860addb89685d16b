#pragma once

#include "host/frontend/Result.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct git_patch;

namespace host {

// A line diff of two texts through libgit2 (git_patch_from_buffers), freed
// with this object. The names are the files' as the diff's headers show them
// ("APP1/A.FSL" gives "--- a/APP1/A.FSL"); empty for a diff of two texts
// that are not files.
class GitPatch {
public:
    GitPatch(std::string_view oldText, const std::string &oldName, std::string_view newText,
             const std::string &newName, std::uint32_t contextLines);
    ~GitPatch();
    GitPatch(const GitPatch &) = delete;
    GitPatch &operator=(const GitPatch &) = delete;

    // False when libgit2 could not make it (text() gives the reason).
    bool isValid() const { return m_patch != nullptr; }

    // The unified diff; "" for two equal texts.
    Result<std::string> text() const;

    // Each line of every hunk in order: its origin (' ', '+', '-') and its
    // text with the line end. Markers of a missing last line end are left
    // out.
    using LineVisitor = std::function<void(char origin, std::string_view text)>;
    void visitLines(const LineVisitor &visit) const;

private:
    git_patch *m_patch = nullptr;
    std::string m_error;
};

} // namespace host
