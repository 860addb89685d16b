#pragma once

#include <string>
#include <string_view>

namespace host {

// A cell of tab-separated text, as spreadsheets paste it: in double quotes,
// each inner quote doubled, when it holds a tab, a line break or a quote;
// else as it is.
std::string tabSeparatedCell(std::string_view value);

// A field of a CSV record (RFC 4180): in double quotes, each inner quote
// doubled, when it holds a comma, a quote or a line break; else as it is.
std::string csvField(std::string_view value);

} // namespace host
