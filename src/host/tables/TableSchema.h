#pragma once

#include "tables/FieldType.h"

#include "host/frontend/Result.h"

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
// fields) NOT NULL, so the key gives key order and insertion order is the
// rowid order of the others; a keyed table without memos is WITHOUT ROWID
// (see isStoredByKey), which tables written by earlier hosts are not: both
// are read alike. The file carries application_id kApplicationId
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
    // A keyed table without memo fields keeps its records in the key's
    // B-tree alone (WITHOUT ROWID): one B-tree to search and write instead
    // of a rowid table and an index. A memo belongs in a rowid table, whose
    // 4 KiB pages hold about 4 KB of a record where a WITHOUT ROWID B-tree
    // keeps about 1 KB and puts whole records in its interior pages. Either
    // way the host knows a keyed table's records by their keys.
    bool isStoredByKey() const;
    // The index of a field by name, letter case ignored; nullopt if none.
    std::optional<std::size_t> fieldIndex(std::string_view name) const;

    // A checked layout: names 1..64 characters without NUL, unique without
    // regard to case; known types; the key the leading fields, not memos.
    // Else the reason.
    static Result<TableSchema> fromDefinition(const std::vector<FieldDef> &fields,
                                              const std::vector<std::string> &key);

    // SQL that creates the field list and the records table of this layout.
    static std::string fieldsTableSql();
    std::string recordsTableSql() const;
};

// Whether two layouts have the same fields, types and key, in order.
bool sameLayout(const TableSchema &a, const TableSchema &b);

} // namespace host::tables
