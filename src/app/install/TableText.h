#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvane {

// A table definition kept as text (NAME.table):
//
//   # comment
//   field<TAB>Dummy Key<TAB>A1       fields in the table's order
//   key<TAB>Dummy Key                key fields (they come first)
//   keepRows                         an existing table's rows are the user's
//   row<TAB>value<TAB>value ...      a record, values in field order;
//                                    \t \n \\ stand for tab, newline, backslash
//   record<TAB>help/About.txt        a record kept in its own file
//
// A record file holds "Field: value" lines; a line "Field:" with nothing
// after the colon gives that field the rest of the file.
struct TableText {
    using Record = std::vector<std::pair<std::string, std::string>>;

    std::string name; // the file's base name: the table's name
    std::vector<std::pair<std::string, std::string>> fields; // name, type
    std::vector<std::string> key;
    bool keepRows = false;
    std::vector<Record> records;
};

// Reads NAME.table; nullopt with "FILE:LINE: reason" in error.
std::optional<TableText> readTableText(const std::string &path, std::string &error);

} // namespace corvane
