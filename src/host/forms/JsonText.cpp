/*
 * Writes text as JSON strings and checks what text a form may hold. inQuotes() builds on
 * appendJsonString(), so a shortened name in a message is escaped by the same rules as a value in
 * a file.
 */
#include "forms/JsonText.h"

#include <simdjson.h>

#include <cstring>

namespace host {

void appendJsonString(std::string &out, std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    // Plain characters are copied in runs, not one by one. For a"b the quote at index 1 flushes
    // "a" and moves runStart to 2; the append after the loop adds "b".
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, bytes from 0x80 up would be negative and be taken for control
        // characters without this cast.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(text.data() + runStart, i - runStart);
        runStart = i + 1;
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        default:
            out.append("\\u00");
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xF]);
        }
    }
    out.append(text.data() + runStart, text.size() - runStart);
    out.push_back('"');
}

bool isFormText(std::string_view text)
{
    // NUL is valid UTF-8, so it needs a test of its own.
    return !std::memchr(text.data(), '\0', text.size()) && simdjson::validate_utf8(text.data(), text.size());
}

std::string inQuotes(std::string_view text, std::size_t limit)
{
    std::string result;
    if (text.size() <= limit) {
        appendJsonString(result, text);
        return result;
    }
    // Cut on a character boundary so that the message stays UTF-8.
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    appendJsonString(result, text.substr(0, cut));
    // Goes in before the closing quote, so the dots stand inside the quotes.
    result.insert(result.size() - 1, "...");
    return result;
}

} // namespace host
