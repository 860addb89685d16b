#include "qt/FieldLengths.h"

#include "tables/TableFileCache.h"

#include "host/Tables.h"

#include <filesystem>

namespace host::qt {

int typingLimit(const std::string &formFile, const std::string &table, const std::string &field)
{
    if (table.empty() || field.empty())
        return 0;
    std::string name = table;
    if (table.front() != ':' && table.find('/') == std::string::npos)
        name = (std::filesystem::path(formFile).parent_path() / table).string();
    TCursor cursor;
    if (!cursor.open(name))
        return 0;
    const auto file = tables::TableFileCache::instance().open(cursor.tablePath());
    if (!file)
        return 0;
    const tables::TableSchema &schema = file->schema();
    const auto index = schema.fieldIndex(field);
    if (!index)
        return 0;
    const tables::FieldType &type = schema.fields[*index].type;
    return type.kind() == tables::FieldType::Kind::Alpha ? type.size() : 0;
}

} // namespace host::qt
