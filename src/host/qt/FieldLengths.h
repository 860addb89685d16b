#pragma once

#include <string>

namespace host::qt {

// How many characters typing may put into a field of a table: n for an
// alphanumeric field An, 0 (no limit) for other types or when the table
// cannot be read. The table is named as a form names it: in alias notation,
// as a path, or as a bare name in the form file's directory.
int typingLimit(const std::string &formFile, const std::string &table, const std::string &field);

} // namespace host::qt
