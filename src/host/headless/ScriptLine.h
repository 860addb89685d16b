#pragma once

#include "host/frontend/Result.h"

#include <string>
#include <string_view>
#include <vector>

namespace host::headless {

// One line of a driver script split into its words: blanks separate them,
// a word in double quotes may hold blanks and the escapes \" \\ \t \r \n
// and \xHH (any byte); "#" outside quotes starts a comment.
struct ScriptLine {
    int number = 0;
    std::vector<std::string> words;
};

// The line's words; the reason for an unterminated quote or an unknown
// escape.
Result<std::vector<std::string>> splitLine(std::string_view text);

// The word in double quotes, with the escapes a script reads back: a byte
// that is not part of well-formed UTF-8, and a control character, as \xHH.
std::string quote(std::string_view word);

} // namespace host::headless
