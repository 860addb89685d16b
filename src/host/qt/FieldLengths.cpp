/*
 * Turns the type of a table's field into a typing limit; an empty name, a table that does not open
 * or a HostError gives 0.
 */
#include "qt/FieldLengths.h"

#include "host/HostError.h"
#include "host/Tables.h"
#include "host/frontend/TableNames.h"

#include <charconv>
#include <filesystem>

namespace host::qt {

int typingLimit(const std::string &formFile, const std::string &table, const std::string &field)
{
    if (table.empty() || field.empty())
        return 0;
    TCursor cursor;
    if (!cursor.open(formTableLocation(table, std::filesystem::path(formFile).parent_path().string())))
        return 0;
    try {
        // An alphanumeric field "A64" takes at most 64 characters.
        const std::string type = cursor.fieldType(field);
        int size = 0;
        // The digits after the A are the limit: "A64" gives 64, while a lone "A" or another letter
        // gives 0.
        if (type.size() < 2 || type[0] != 'A' ||
            std::from_chars(type.data() + 1, type.data() + type.size(), size).ec != std::errc())
            return 0;
        return size;
    } catch (const HostError &) {
        return 0;
    }
}

} // namespace host::qt
