/*
 * Turns a batch of search results into text lines, their parts set apart by colons, and appends
 * them to the caller's string. Every piece goes through a Painter, which wraps it in terminal
 * colour codes or leaves it bare, so coloured and plain output differ only in the escape
 * sequences. The detail asked for decides whether a method gives one line or one for each matching
 * line.
 */
#include "host/frontend/SourceSearch.h"

namespace host {

namespace {

// The colours of a terminal's search tools: the place in magenta, the line
// number in green, the separators in cyan, the matches in bold red.
constexpr std::string_view placeColor = "\x1b[35m";
constexpr std::string_view numberColor = "\x1b[32m";
constexpr std::string_view separatorColor = "\x1b[36m";
constexpr std::string_view matchColor = "\x1b[1;31m";
constexpr std::string_view noColor = "\x1b[0m";

class Painter {
public:
    Painter(std::string &out, bool color) : m_out(out), m_color(color) {}

    void add(std::string_view text, std::string_view color)
    {
        // Empty text gets no codes, so an empty name leaves no stray escape sequences.
        if (m_color && !text.empty()) {
            m_out += color;
            m_out += text;
            m_out += noColor;
        } else {
            m_out += text;
        }
    }
    void separator() { add(":", separatorColor); }
    void plain(std::string_view text) { m_out += text; }

private:
    std::string &m_out;
    bool m_color;
};

void place(Painter &painter, std::string_view form, const SourceMethodMatch &method)
{
    // The form's alias notation begins with ":" itself.
    painter.add(form, placeColor);
    painter.separator();
    painter.add(method.object, placeColor);
    painter.separator();
    painter.add(method.method, placeColor);
}

void markedText(Painter &painter, const SourceMatchLine &line)
{
    const std::string_view text = line.text;
    std::size_t at = 0;
    // The marks must ascend and not overlap, since each plain piece runs from the last mark's end.
    // For "a foo b" with the mark [2, 5) this adds "a ", then "foo" in colour, then " b".
    for (const auto &[begin, end] : line.marks) {
        painter.plain(text.substr(at, begin - at));
        painter.add(text.substr(begin, end - begin), matchColor);
        at = end;
    }
    painter.plain(text.substr(at));
}

} // namespace

std::string cutLineNote(const SourceMatchLine &line)
{
    return " \u2026 (" + std::to_string(line.length) + " characters)";
}

void printSourceMatches(std::string &out, const SourceSearchBatch &batch, SourceSearchDetail detail, bool color)
{
    Painter painter(out, color);
    for (const SourceMethodMatch &method : batch.methods) {
        // Names and counts give one line a method, and its `lines` are not looked at.
        if (detail != SourceSearchDetail::Lines) {
            place(painter, batch.form, method);
            if (detail == SourceSearchDetail::LineCounts) {
                painter.separator();
                painter.plain(std::to_string(method.lineCount));
            }
            painter.plain("\n");
            continue;
        }
        for (const SourceMatchLine &line : method.lines) {
            place(painter, batch.form, method);
            painter.separator();
            painter.add(std::to_string(line.number), numberColor);
            painter.separator();
            markedText(painter, line);
            if (line.isCut())
                painter.plain(cutLineNote(line));
            painter.plain("\n");
        }
    }
}

} // namespace host
