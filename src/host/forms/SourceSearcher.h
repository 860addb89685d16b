#pragma once

#include "forms/SourcePattern.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

// A line of a text that holds a match.
struct MatchingLine {
    std::size_t number = 0; // from 1
    // The line without its end (LF or CR LF), cut after maxShownLength
    // characters.
    std::string_view text;
    std::size_t length = 0; // in characters, of the whole line
    // The matches that begin within `text`, as byte ranges of it (cut at its
    // end), when they were asked for.
    std::vector<std::pair<std::size_t, std::size_t>> matches;
};

// Finds the lines of a text that hold a match of a pattern. A match lies
// within one line, and the line is its subject: `^`, `$` and the word
// boundaries hold at the line's ends, whatever comes before or after it.
// One searcher a thread.
class SourceSearcher {
public:
    // Longer lines are shown cut, with their length.
    static constexpr std::size_t maxShownLength = 10000;

    explicit SourceSearcher(const SourcePattern &pattern) : m_matcher(pattern) {}

    enum class Marks { Wanted, NotWanted };
    using LineVisitor = std::function<bool(const MatchingLine &line)>;
    // Visits every matching line of `text` in order, until visit answers
    // false. The reason when the engine gave up on the text; the lines
    // visited before stand.
    Result<> search(std::string_view text, Marks marks, const LineVisitor &visit);

private:
    // Whether the line matches; its marks in m_line when wanted.
    Result<bool> matchLine(std::string_view line, Marks marks);

    PatternMatcher m_matcher;
    MatchingLine m_line;
};

} // namespace host
