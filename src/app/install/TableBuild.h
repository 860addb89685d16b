#pragma once

#include <string>

#include "TableText.h"

namespace corvane {

// Creates the table file (which must not exist) with the definition's
// fields, key and records. False with the reason in error; a half-built
// file may be left for the caller to remove.
bool buildTable(const TableText &table, const std::string &file, std::string &error);

// Puts a table built elsewhere in the place of the target file, which may
// be a table (replaced whole) or a file that is no table (deleted first).
// The built table's file is deleted.
bool placeTable(const std::string &built, const std::string &target, std::string &error);

// Appends the definition's records to an existing table.
bool addRecords(const TableText &table, const std::string &file, std::string &error);

// An existing table whose rows an install keeps: true when it opens and has
// the definition's fields in their order; isEmpty tells whether it has rows.
bool checkKeptTable(const TableText &table, const std::string &file, bool &isEmpty,
                    std::string &error);

} // namespace corvane
