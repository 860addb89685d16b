/*
 * Formats one value for tab- or comma-separated text, quoting it only when it holds the separator,
 * a line break or a quote.
 */
#include "host/frontend/DelimitedText.h"

namespace host {

namespace {

std::string quoted(std::string_view value)
{
    std::string text = "\"";
    for (char c : value) {
        // A quote inside the value is doubled: a"b becomes "a""b".
        if (c == '"')
            text += '"';
        text += c;
    }
    return text + '"';
}

} // namespace

std::string tabSeparatedCell(std::string_view value)
{
    return value.find_first_of("\t\r\n\"") == std::string_view::npos ? std::string(value)
                                                                      : quoted(value);
}

std::string csvField(std::string_view value)
{
    return value.find_first_of(",\r\n\"") == std::string_view::npos ? std::string(value)
                                                                     : quoted(value);
}

} // namespace host
