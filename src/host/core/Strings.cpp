/*
 * Small text helpers that depend on no locale.
 */
#include "host/Strings.h"

#include <algorithm>

namespace host {

std::string upper(std::string_view text)
{
    std::string result(text);
    // Only a to z change; other bytes, UTF-8 sequences included, pass through as they are.
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : char(c);
    });
    return result;
}

bool isBlank(std::string_view text)
{
    // Empty text counts as blank, a tab does not.
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

std::string strVal(long long number)
{
    return std::to_string(number);
}

} // namespace host
