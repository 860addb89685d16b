#pragma once

#include <string>
#include <string_view>

namespace host {

// A table's name without alias, directory or ".DB", in upper case: what
// tells two names of one table (":APP:ORDERS", "ORDERS.DB") the same.
std::string tableKey(std::string_view name);

// Where a table that a form names points, as a cursor opens it: alias
// notation and absolute paths as they are, other names in the directory of
// the form's file. The one rule for the data model, the table frames and
// the front ends.
std::string formTableLocation(const std::string &name, const std::string &formDirectory);

} // namespace host
