#pragma once

#include <string>
#include <string_view>

namespace host {

// Appends the text as a JSON string, quotes included: '"', '\\' and control
// characters escaped, everything else (UTF-8 included) as it stands.
void appendJsonString(std::string &out, std::string_view text);

// Equality of two keys or names of a form file, cheaper than == for such
// short texts: no call of memcmp, and most of those compared differ in
// length or first letter.
inline bool sameKey(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

// Text a form file can hold: valid UTF-8 without NUL characters.
bool isFormText(std::string_view text);

// The text quoted for a message, JSON-escaped and cut after `limit` bytes, so
// that a name read from a damaged file cannot garble the message.
std::string inQuotes(std::string_view text, std::size_t limit = 80);

} // namespace host
