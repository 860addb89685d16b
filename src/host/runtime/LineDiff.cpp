/*
 * Turns two texts into one list of kept, removed and added lines that covers both texts in full.
 * GitPatch does the comparing; equal texts and a failed diff are handled without its lines.
 */
#include "runtime/GitPatch.h"

#include "host/frontend/Preview.h"

#include <limits>

namespace host {

namespace {

// A line without its end: "\n", or "\r\n" as the methods of many forms have.
std::string withoutLineEnd(std::string_view line)
{
    if (line.ends_with('\n'))
        line.remove_suffix(1);
    // Lines that differ only in their line ends therefore appear as removed and added with the
    // same text.
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return std::string(line);
}

// "a\nb" gives two lines, "a\n" one and an empty text none.
void appendLines(std::vector<DiffLine> &lines, DiffLine::Kind kind, std::string_view text)
{
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back({kind, withoutLineEnd(text.substr(0, length))});
        text.remove_prefix(length);
    }
}

} // namespace

std::vector<DiffLine> lineDiff(std::string_view oldText, std::string_view newText)
{
    std::vector<DiffLine> lines;
    // Equal texts have no hunks, so the patch would show no lines at all.
    if (oldText == newText) {
        appendLines(lines, DiffLine::Kind::Context, oldText);
        return lines;
    }
    // Context as long as either text: one hunk that shows every line.
    const GitPatch patch(oldText, {}, newText, {}, std::numeric_limits<std::int32_t>::max());
    // Without a diff both texts are still shown whole, the old one as removed and the new one as
    // added.
    if (!patch.isValid()) {
        appendLines(lines, DiffLine::Kind::Removed, oldText);
        appendLines(lines, DiffLine::Kind::Added, newText);
        return lines;
    }
    patch.visitLines([&](char origin, std::string_view text) {
        const DiffLine::Kind kind = origin == '+'   ? DiffLine::Kind::Added
                                    : origin == '-' ? DiffLine::Kind::Removed
                                                    : DiffLine::Kind::Context;
        lines.push_back({kind, withoutLineEnd(text)});
    });
    return lines;
}

} // namespace host
