/*
 * Replaces a table on disk with a listing's layout and records. An existing file must first open
 * as a table, then is closed and deleted; after that the table is created and filled through a
 * cursor in edit mode. A step that answers false ends the work at once.
 */
#include "ListingTable.h"

#include "host/HostError.h"

namespace host::listings {

bool writeListing(std::string_view table, const ListingTable &listing)
{
    const std::string file = std::string(table) + ".DB";
    if (isFile(file)) {
        // Opening comes before deleting as the test that this file is a table.
        TCursor existing;
        if (!existing.open(table))
            return false;
        existing.close();
        if (!FileSystem().deleteFile(file))
            return false;
    }
    TableCreate definition = create(std::string(table));
    for (const FieldDef &field : listing.fields)
        definition.with(field.name, field.type);
    if (!listing.key.empty())
        definition.key(listing.key);
    if (!definition.endCreate())
        return false;

    TCursor cursor;
    if (!cursor.open(table) || !cursor.edit())
        return false;
    try {
        for (const std::vector<std::string> &record : listing.records) {
            if (!cursor.insertRecord())
                return false;
            for (std::size_t i = 0; i < listing.fields.size(); ++i)
                cursor.setFieldValue(listing.fields[i].name, record.at(i));
        }
    } catch (const HostError &error) {
        // Puts the table's name before the host's reason.
        setLastError(std::string(table) + ": " + error.what());
        return false;
    }
    return cursor.endEdit() && cursor.close();
}

} // namespace host::listings
