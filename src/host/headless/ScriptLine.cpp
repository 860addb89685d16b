#include "ScriptLine.h"

namespace host::headless {

namespace {

bool isBlankChar(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

} // namespace

bool splitLine(std::string_view text, std::vector<std::string> &words, std::string &error)
{
    words.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        if (isBlankChar(text[i])) {
            ++i;
            continue;
        }
        if (text[i] == '#')
            return true;
        std::string word;
        if (text[i] != '"') {
            while (i < text.size() && !isBlankChar(text[i]))
                word += text[i++];
            words.push_back(std::move(word));
            continue;
        }
        ++i;
        bool closed = false;
        while (i < text.size()) {
            const char c = text[i++];
            if (c == '"') {
                closed = true;
                break;
            }
            if (c != '\\') {
                word += c;
                continue;
            }
            if (i == text.size())
                break;
            switch (const char escaped = text[i++]) {
            case '"': word += '"'; break;
            case '\\': word += '\\'; break;
            case 't': word += '\t'; break;
            case 'r': word += '\r'; break;
            case 'n': word += '\n'; break;
            default:
                error = std::string("unknown escape \\") + escaped;
                return false;
            }
        }
        if (!closed) {
            error = "a quote is not closed";
            return false;
        }
        words.push_back(std::move(word));
    }
    return true;
}

std::string quote(std::string_view word)
{
    std::string out = "\"";
    for (char c : word) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

} // namespace host::headless
