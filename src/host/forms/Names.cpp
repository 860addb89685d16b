/*
 * Compares names by folding ASCII letters only, independent of the locale, and quotes names for
 * messages. Bytes outside A to Z must match exactly.
 */
#include "forms/Names.h"

#include <string>

#include "forms/JsonText.h"

namespace host {

namespace {

char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

} // namespace

bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    }
    return true;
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
    // text[cut] is the first byte left out. If a two-byte character fills bytes 79 and 80 and the
    // limit is 80, the cut moves back to 79 and drops it whole.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    appendJsonString(result, text.substr(0, cut));
    result.insert(result.size() - 1, "...");
    return result;
}

} // namespace host
