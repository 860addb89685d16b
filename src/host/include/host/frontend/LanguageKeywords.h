#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host {

// The reserved words of the language that methods are written in, as its
// manuals spell them; every view that highlights method source uses this
// one list. The language ignores letter case.
const std::vector<std::string> &languageKeywords();
bool isLanguageKeyword(std::string_view word);

// Text that reads as a method's source: its first word, after blanks, is
// `method`, as every method's source begins.
bool isMethodSource(std::string_view text);

} // namespace host
