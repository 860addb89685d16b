#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/Tables.h"

namespace host::listings {

// What one listing writes: the table's layout and its records, each record
// one value per field in field order.
struct ListingTable {
    std::vector<FieldDef> fields;
    std::vector<std::string> key;
    std::vector<std::vector<std::string>> records;
};

// Writes the table anew with the listing's layout and records. False, with
// the reason in lastError(), when it cannot be written; a file in its place
// that is not a table is left as it was.
bool writeListing(std::string_view table, const ListingTable &listing);

} // namespace host::listings
