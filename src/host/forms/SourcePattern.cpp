#include "forms/SourcePattern.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>

namespace host {

namespace {

std::string engineMessage(int code)
{
    PCRE2_UCHAR buffer[256];
    const int length = pcre2_get_error_message(code, buffer, sizeof buffer);
    return length < 0 ? "error " + std::to_string(code)
                      : std::string(reinterpret_cast<const char *>(buffer), std::size_t(length));
}

bool needsEscape(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x80 && !(c >= '0' && c <= '9') && !(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z');
}

// Fixed text as an expression: every ASCII character but letters and digits
// escaped (the engine takes an escaped sign as itself), the rest as it
// stands. PCRE2_LITERAL would do it, but refuses Unicode properties, which
// whole words need.
std::string literalExpression(std::string_view text)
{
    std::string expression;
    expression.reserve(text.size() * 2);
    for (char c : text) {
        if (needsEscape(c))
            expression += '\\';
        expression += c;
    }
    return expression;
}

// The place in the fixed text of a place in its expression.
std::size_t literalOffset(std::string_view text, std::size_t expressionOffset)
{
    std::size_t at = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        at += needsEscape(text[i]) ? 2 : 1;
        if (at > expressionOffset)
            return i;
    }
    return text.size();
}

// What whole words put around the pattern: no word character before, none after.
constexpr std::string_view wordsBefore = "(?<!\\w)(?:";
constexpr std::string_view wordsAfter = ")(?!\\w)";

} // namespace

struct SourcePattern::Code {
    pcre2_code *code = nullptr;
    bool jit = false;
    ~Code() { pcre2_code_free(code); }
};

SourcePattern::SourcePattern(std::unique_ptr<Code> code) : m_code(std::move(code)) {}
SourcePattern::~SourcePattern() = default;

Result<std::unique_ptr<SourcePattern>> SourcePattern::compile(std::string_view pattern,
                                                              const SourcePatternOptions &options)
{
    std::string expression = options.fixedText ? literalExpression(pattern) : std::string(pattern);
    if (options.wholeWords)
        expression = std::string(wordsBefore) + expression + std::string(wordsAfter);
    uint32_t flags = PCRE2_UTF | PCRE2_UCP | PCRE2_MULTILINE;
    if (options.ignoreCase)
        flags |= PCRE2_CASELESS;
    pcre2_compile_context *context = pcre2_compile_context_create(nullptr);
    pcre2_set_newline(context, PCRE2_NEWLINE_ANYCRLF);
    int code = 0;
    PCRE2_SIZE offset = 0;
    auto compiled = std::make_unique<Code>();
    compiled->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(expression.data()), expression.size(),
                                   flags, &code, &offset, context);
    pcre2_compile_context_free(context);
    if (!compiled->code) {
        // The place is told in the pattern as given, without what -w and
        // -F made of it.
        if (options.wholeWords)
            offset = offset > wordsBefore.size() ? offset - wordsBefore.size() : 0;
        if (options.fixedText)
            offset = literalOffset(pattern, offset);
        return Failure(engineMessage(code) + " at offset " +
                       std::to_string(std::min<std::size_t>(offset, pattern.size())));
    }
    compiled->jit = pcre2_jit_compile(compiled->code, PCRE2_JIT_COMPLETE) == 0;
    return std::unique_ptr<SourcePattern>(new SourcePattern(std::move(compiled)));
}

struct PatternMatcher::Data {
    const SourcePattern::Code &pattern;
    pcre2_match_data *match = nullptr;
    pcre2_match_context *context = nullptr;
    pcre2_jit_stack *stack = nullptr;

    explicit Data(const SourcePattern::Code &code) : pattern(code)
    {
        match = pcre2_match_data_create_from_pattern(code.code, nullptr);
        context = pcre2_match_context_create(nullptr);
        if (code.jit) {
            stack = pcre2_jit_stack_create(32 * 1024, 1024 * 1024, nullptr);
            pcre2_jit_stack_assign(context, nullptr, stack);
        }
    }
    ~Data()
    {
        pcre2_jit_stack_free(stack);
        pcre2_match_context_free(context);
        pcre2_match_data_free(match);
    }
};

PatternMatcher::PatternMatcher(const SourcePattern &pattern)
    : m_data(std::make_unique<Data>(*pattern.m_code))
{
    if (!m_data->match || !m_data->context)
        throw std::bad_alloc();
}

PatternMatcher::~PatternMatcher() = default;

Result<bool> PatternMatcher::find(std::string_view subject, std::size_t from, std::size_t &begin,
                                  std::size_t &end)
{
    const auto *text = reinterpret_cast<PCRE2_SPTR>(subject.data());
    const int result = m_data->pattern.jit
        ? pcre2_jit_match(m_data->pattern.code, text, subject.size(), from, 0, m_data->match, m_data->context)
        : pcre2_match(m_data->pattern.code, text, subject.size(), from, PCRE2_NO_UTF_CHECK, m_data->match,
                      m_data->context);
    if (result == PCRE2_ERROR_NOMATCH)
        return false;
    if (result < 0)
        return Failure(engineMessage(result));
    const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(m_data->match);
    begin = ovector[0];
    end = ovector[1];
    // \K in a lookahead can put the start after the end; such a match is
    // taken as the empty one at its end.
    if (begin > end)
        begin = end;
    return true;
}

} // namespace host
