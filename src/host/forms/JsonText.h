#pragma once

#include <string>
#include <string_view>

namespace host {

// Appends the text as a JSON string, quotes included: '"', '\\' and control
// characters escaped, everything else (UTF-8 included) as it stands.
void appendJsonString(std::string &out, std::string_view text);

// Equality of two keys or names of a form file, cheaper than == where most
// of those compared differ in length or first letter.
inline bool sameKey(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && (a.empty() || a.front() == b.front()) && a == b;
}

// Text a form file can hold: valid UTF-8 without NUL characters.
bool isFormText(std::string_view text);

// The text quoted for a message, JSON-escaped and cut after `limit` bytes, so
// that a name read from a damaged file cannot garble the message.
std::string inQuotes(std::string_view text, std::size_t limit = 80);

} // namespace host
