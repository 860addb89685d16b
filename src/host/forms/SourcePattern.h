#pragma once

#include "host/frontend/Result.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace host {

struct SourcePatternOptions {
    bool fixedText = false;  // the pattern is text, not an expression
    bool ignoreCase = false; // letter case folded in every script ("Ü" is "ü")
    bool wholeWords = false; // a match has no word character on either side
};

// A pattern compiled for the source search (PCRE2: UTF-8, Unicode
// properties, JIT where the machine has it). Read-only once compiled, so
// the threads of a search share it; each matches through a PatternMatcher
// of its own. Subjects must be valid UTF-8 (form text is), which is not
// checked again at every match. The line ends it knows are LF and CR LF:
// `^` and `$` hold at the ends of every line of a subject.
class SourcePattern {
public:
    // The engine's reason and its place ("missing closing parenthesis at
    // offset 3") when the pattern is not valid.
    static Result<std::unique_ptr<SourcePattern>> compile(std::string_view pattern,
                                                          const SourcePatternOptions &options);
    ~SourcePattern();
    SourcePattern(const SourcePattern &) = delete;
    SourcePattern &operator=(const SourcePattern &) = delete;

private:
    friend class PatternMatcher;
    struct Code;
    explicit SourcePattern(std::unique_ptr<Code> code);
    std::unique_ptr<Code> m_code;
};

// One thread's means of matching a pattern: match data and the JIT's stack.
class PatternMatcher {
public:
    explicit PatternMatcher(const SourcePattern &pattern);
    ~PatternMatcher();
    PatternMatcher(const PatternMatcher &) = delete;
    PatternMatcher &operator=(const PatternMatcher &) = delete;

    // Whether there is a match in `subject` that begins at or after `from`
    // (a character boundary): the first is [begin, end). The reason when
    // the engine gave up (a limit of its work reached, as a pattern that
    // backtracks without end does).
    Result<bool> find(std::string_view subject, std::size_t from, std::size_t &begin, std::size_t &end);

private:
    struct Data;
    std::unique_ptr<Data> m_data;
};

} // namespace host
