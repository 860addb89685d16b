/*
 * Wraps one libgit2 patch, made in the constructor and read by text and visitLines. A failed diff
 * leaves a null patch and the reason, which text returns as its failure, while visitLines then
 * visits nothing.
 */
#include "runtime/GitPatch.h"

#include <git2.h>

namespace host {

namespace {

std::string lastGitError()
{
    const git_error *error = git_error_last();
    return error && error->message ? error->message : "libgit2 failed";
}

// libgit2 wants its global state set up once before any other call.
void initializeOnce()
{
    // The static local makes the setup run once per process, at the first GitPatch.
    static const int initialized = git_libgit2_init();
    (void)initialized;
}

} // namespace

GitPatch::GitPatch(std::string_view oldText, const std::string &oldName, std::string_view newText,
                   const std::string &newName, std::uint32_t contextLines)
{
    initializeOnce();
    git_diff_options options;
    git_diff_options_init(&options, GIT_DIFF_OPTIONS_VERSION);
    options.context_lines = contextLines;
    // Without this flag libgit2 takes a text with NUL bytes for binary and gives no lines.
    options.flags = GIT_DIFF_FORCE_TEXT;
    // The patch's lines point into the two texts, so both must outlive this object.
    if (git_patch_from_buffers(&m_patch, oldText.data(), oldText.size(),
                               oldName.empty() ? nullptr : oldName.c_str(), newText.data(),
                               newText.size(), newName.empty() ? nullptr : newName.c_str(),
                               &options) != 0) {
        m_patch = nullptr;
        // Kept at once, since a later libgit2 call can replace the last error.
        m_error = lastGitError();
    }
}

GitPatch::~GitPatch()
{
    // libgit2 accepts null here, so a failed diff needs no test.
    git_patch_free(m_patch);
}

Result<std::string> GitPatch::text() const
{
    if (!m_patch)
        return Failure(m_error);
    if (git_patch_num_hunks(m_patch) == 0)
        return std::string();
    git_buf buffer = GIT_BUF_INIT;
    if (git_patch_to_buf(&buffer, m_patch) != 0)
        return Failure(lastGitError());
    // Copied by size before the buffer is released.
    std::string text(buffer.ptr, buffer.size);
    git_buf_dispose(&buffer);
    return text;
}

void GitPatch::visitLines(const LineVisitor &visit) const
{
    if (!m_patch)
        return;
    const std::size_t hunks = git_patch_num_hunks(m_patch);
    for (std::size_t hunk = 0; hunk < hunks; ++hunk) {
        const int lines = git_patch_num_lines_in_hunk(m_patch, hunk);
        for (int i = 0; i < lines; ++i) {
            const git_diff_line *line = nullptr;
            // A line that cannot be fetched is left out and the visit goes on.
            if (git_patch_get_line_in_hunk(&line, m_patch, hunk, std::size_t(i)) != 0)
                continue;
            if (line->origin == GIT_DIFF_LINE_CONTEXT || line->origin == GIT_DIFF_LINE_ADDITION ||
                line->origin == GIT_DIFF_LINE_DELETION)
                visit(line->origin, std::string_view(line->content, line->content_len));
        }
    }
}

} // namespace host
