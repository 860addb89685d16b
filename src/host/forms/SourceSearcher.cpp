#include "forms/SourceSearcher.h"

#include <algorithm>
#include <cstring>

namespace host {

namespace {

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::size_t characterCount(std::string_view text)
{
    return std::size_t(std::count_if(text.begin(), text.end(), [](char c) { return !isContinuationByte(c); }));
}

// The bytes of the first `characters` characters of the text.
std::size_t prefixBytes(std::string_view text, std::size_t characters)
{
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isContinuationByte(text[i]) && seen++ == characters)
            return i;
    }
    return text.size();
}

std::size_t nextCharacter(std::string_view text, std::size_t at)
{
    ++at;
    while (at < text.size() && isContinuationByte(text[at]))
        ++at;
    return at;
}

} // namespace

Result<bool> SourceSearcher::matchLine(std::string_view line, Marks marks)
{
    std::size_t begin = 0, end = 0;
    Result<bool> found = m_matcher.find(line, 0, begin, end);
    if (!found || !*found || marks == Marks::NotWanted)
        return found;
    // Marks only where the line is shown.
    const std::size_t shown = m_line.text.size();
    while (found && *found && begin < shown) {
        if (end > begin)
            m_line.matches.emplace_back(begin, std::min(end, shown));
        const std::size_t from = end > begin ? end : nextCharacter(line, begin);
        if (from > line.size())
            break;
        found = m_matcher.find(line, from, begin, end);
    }
    if (!found)
        return found;
    return true;
}

Result<> SourceSearcher::search(std::string_view text, Marks marks, const LineVisitor &visit)
{
    std::size_t from = 0;       // a line's start: where the next search begins
    std::size_t counted = 0;    // the line ends before it are counted in lineNumber
    std::size_t lineNumber = 1;
    while (from < text.size()) {
        std::size_t begin = 0, end = 0;
        const Result<bool> found = m_matcher.find(text, from, begin, end);
        if (!found)
            return found.failure();
        if (!*found)
            return {};
        // The text after a last line end is no line.
        if (begin == text.size() && text.back() == '\n')
            return {};
        const void *lastEnd = begin > from ? ::memrchr(text.data() + from, '\n', begin - from) : nullptr;
        const std::size_t lineStart = lastEnd ? std::size_t(static_cast<const char *>(lastEnd) - text.data()) + 1 : from;
        const void *nextEnd = begin < text.size() ? std::memchr(text.data() + begin, '\n', text.size() - begin) : nullptr;
        const std::size_t lineEnd = nextEnd ? std::size_t(static_cast<const char *>(nextEnd) - text.data()) : text.size();
        lineNumber += std::size_t(std::count(text.data() + counted, text.data() + lineStart, '\n'));
        counted = lineStart;

        std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        m_line.number = lineNumber;
        m_line.text = line.size() > maxShownLength ? line.substr(0, prefixBytes(line, maxShownLength)) : line;
        m_line.length = line.size() > maxShownLength ? characterCount(line) : characterCount(m_line.text);
        m_line.matches.clear();
        // The match may reach over the line's end, or hold there only
        // because of what comes before or after the line.
        const Result<bool> matched = matchLine(line, marks);
        if (!matched)
            return matched.failure();
        if (*matched && !visit(m_line))
            return {};
        from = lineEnd + 1;
    }
    return {};
}

} // namespace host
