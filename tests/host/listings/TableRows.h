#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

using TableRow = std::map<std::string, std::string>;

// Every record of the table in table order, field name to value, read
// through a table cursor. Raises std::runtime_error when the table does not
// open, with the host's reason.
std::vector<TableRow> readTable(std::string_view table);
