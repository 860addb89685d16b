#pragma once

#include "tables/FieldType.h"

#include "host/Tables.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host::tables {

// The fixed names inside every table file: copying the file copies the table
// whatever the file is called.
//
//   corvane_fields(position INTEGER PRIMARY KEY, name TEXT, type TEXT,
//                  key_position INTEGER)            one row per field
//   corvane_records(<one column per field, in field order>)   the records
//
// position is the field's place from 1; type its host notation ("A64");
// key_position its place in the key (1..k) or NULL. Key fields are the first
// k fields. The records table is STRICT, keyed tables have PRIMARY KEY(key
// fields) NOT NULL, so the index gives key order and insertion order is the
// rowid order of the others. The file carries application_id kApplicationId
// and user_version kSchemaVersion, which tell a host table from another
// program's database.
inline constexpr const char *kFieldsTable = "corvane_fields";
inline constexpr const char *kRecordsTable = "corvane_records";
inline constexpr int kApplicationId = 0x43525654; // "CRVT"
inline constexpr int kSchemaVersion = 1;

struct Field {
    std::string name;
    FieldType type;
};

struct TableSchema {
    std::vector<Field> fields;
    std::size_t keyCount = 0;

    bool isKeyed() const { return keyCount > 0; }
    // The index of a field by name, letter case ignored; nullopt if none.
    std::optional<std::size_t> fieldIndex(std::string_view name) const;

    // A checked layout: names 1..64 characters without NUL, unique without
    // regard to case; known types; the key the leading fields, not memos.
    // nullopt with the reason in *why.
    static std::optional<TableSchema> fromDefinition(const std::vector<FieldDef> &fields,
                                                     const std::vector<std::string> &key,
                                                     std::string *why);

    // SQL that creates the field list and the records table of this layout.
    static std::string fieldsTableSql();
    std::string recordsTableSql() const;
};

} // namespace host::tables
