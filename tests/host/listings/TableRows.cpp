/*
 * Copies a whole table into memory by stepping a cursor through its record numbers.
 */
#include "TableRows.h"

#include "host/HostError.h"
#include "host/Tables.h"

#include <stdexcept>

std::vector<TableRow> readTable(std::string_view table)
{
    host::TCursor cursor;
    if (!cursor.open(table))
        throw std::runtime_error(std::string(table) + " does not open: " + host::lastError());
    std::vector<TableRow> rows;
    const std::vector<std::string> fields = cursor.fieldNames();
    // Record numbers start at 1 and include nRecords(), so an empty table gives an empty vector.
    for (long n = 1; n <= cursor.nRecords(); ++n) {
        cursor.moveToRecNo(n);
        TableRow row;
        for (const std::string &field : fields)
            row[field] = cursor.fieldValue(field);
        rows.push_back(std::move(row));
    }
    return rows;
}
