/*
 * Checks a table's layout and turns it into the SQL that creates its tables. A definition enters
 * through fromDefinition(), which refuses it with a reason or returns a schema whose key fields
 * are the leading ones. The SQL builder and isStoredByKey() rely on that order, as keyCount alone
 * says which fields form the key. sameLayout() compares two schemas, so that a caller can tell
 * whether a layout has changed.
 */
#include "tables/TableSchema.h"

#include "tables/FilePaths.h"
#include "tables/Sqlite.h"

namespace host::tables {

std::optional<std::size_t> TableSchema::fieldIndex(std::string_view name) const
{
    // Callers mostly spell the name as the table does; names are unique
    // without regard to case, so an exact match is the only match.
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == name)
            return i;
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (equalsIgnoringCase(fields[i].name, name))
            return i;
    return std::nullopt;
}

bool TableSchema::isStoredByKey() const
{
    if (!isKeyed())
        return false;
    for (const Field &field : fields) {
        auto kind = field.type.kind();
        if (kind == FieldType::Kind::Memo || kind == FieldType::Kind::FormattedMemo)
            return false;
    }
    return true;
}

// Stops at the first fault and returns its reason. An empty key is allowed and gives a table
// without one.
Result<TableSchema> TableSchema::fromDefinition(const std::vector<FieldDef> &fields,
                                                const std::vector<std::string> &key)
{
    if (fields.empty())
        return Failure("a table needs at least one field");
    TableSchema schema;
    for (const FieldDef &def : fields) {
        auto length = utf8Length(def.name);
        if (def.name.find('\0') != std::string::npos || !length)
            return Failure("a field name must be UTF-8 text without NUL characters");
        if (*length < 1 || *length > 64)
            return Failure("field name \"" + def.name + "\": a name has 1 to 64 characters");
        // Looks only among the fields accepted so far, letter case ignored, so "Name" after "NAME"
        // is refused.
        if (schema.fieldIndex(def.name))
            return Failure("field \"" + def.name + "\" is defined twice");
        auto type = FieldType::parse(def.type);
        if (!type)
            return Failure("field \"" + def.name + "\": unknown field type \"" + def.type + "\"");
        schema.fields.push_back({def.name, *type});
    }
    if (key.size() > schema.fields.size())
        return Failure("the key names more fields than the table has");
    for (std::size_t i = 0; i < key.size(); ++i) {
        auto index = schema.fieldIndex(key[i]);
        if (!index)
            return Failure("key field \"" + key[i] + "\" is not a field of the table");
        // With fields A, B the key {B} fails, as B has index 1 and not 0. The key {A, A} fails
        // too: its second name has index 0 where 1 is due, so repeated key fields need no check of
        // their own.
        if (*index != i)
            return Failure("key field \"" + key[i] + "\" must come first among the fields, in key order");
        auto kind = schema.fields[i].type.kind();
        if (kind == FieldType::Kind::Memo || kind == FieldType::Kind::FormattedMemo)
            return Failure("key field \"" + key[i] + "\": a memo cannot be a key field");
    }
    schema.keyCount = key.size();
    return schema;
}

std::string TableSchema::fieldsTableSql()
{
    return "CREATE TABLE " + std::string(kFieldsTable) +
           "(position INTEGER PRIMARY KEY, name TEXT NOT NULL, type TEXT NOT NULL, "
           "key_position INTEGER) STRICT";
}

std::string TableSchema::recordsTableSql() const
{
    std::string sql = "CREATE TABLE " + std::string(kRecordsTable) + "(";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i)
            sql += ", ";
        // Names are quoted, since a field may be called anything, even an SQL keyword.
        sql += quoteIdentifier(fields[i].name) + " " + fields[i].type.sqlType();
        // SQLite lets NULL into the primary key of an ordinary rowid table, so the ban must be
        // spelled out for keyed tables with memos.
        if (i < keyCount)
            sql += " NOT NULL";
    }
    if (isKeyed()) {
        sql += ", PRIMARY KEY(";
        for (std::size_t i = 0; i < keyCount; ++i)
            sql += (i ? ", " : "") + quoteIdentifier(fields[i].name);
        sql += ")";
    }
    sql += ") STRICT";
    if (isStoredByKey())
        sql += ", WITHOUT ROWID";
    return sql;
}

bool sameLayout(const TableSchema &a, const TableSchema &b)
{
    if (a.keyCount != b.keyCount || a.fields.size() != b.fields.size())
        return false;
    // Names are compared exactly, unlike in fieldIndex(): a change of letter case alone makes a
    // different layout.
    for (std::size_t i = 0; i < a.fields.size(); ++i)
        if (a.fields[i].name != b.fields[i].name ||
            a.fields[i].type.notation() != b.fields[i].type.notation())
            return false;
    return true;
}

} // namespace host::tables
