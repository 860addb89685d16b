#pragma once

#include "tables/TableSchema.h"
#include "tables/WriteLocks.h"

#include "host/frontend/Result.h"

#include "host/Tables.h"

#include <sys/stat.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host::tables {

class TableFile;

// Writes a table anew from rows: the way every listing of the host fills its
// table. The file is created when missing; an existing host table gets the
// new layout and rows in place of the old ones. Everything happens in one
// transaction: until commit() succeeds the old table stays as it was (a new
// file is removed again), so a failed or interrupted listing never leaves
// half a table. A row whose key an earlier row has replaces that row.
// A scratch table written again with the layout it has gets its rows held
// by its TableFile instead, written to the file only when needed (see
// TableFile::hold).
//
//   TableWriter writer;
//   if (auto begun = writer.begin(":PROJECT:WRK$CODE", fields, {"Object"}); !begun)
//       return begun;                      // the reason
//   for (...)
//       if (auto added = writer.addRow({path, text}); !added)
//           return added;
//   return writer.commit();
class TableWriter {
public:
    TableWriter();
    ~TableWriter();
    TableWriter(const TableWriter &) = delete;
    TableWriter &operator=(const TableWriter &) = delete;

    // The table in alias notation, by name or path (".DB" is added); key
    // names the leading fields. The reason for an invalid layout, a file
    // that is not a host table (left untouched; a scratch table's file is
    // replaced instead, see isScratchTable), a table a cursor has open, or
    // a file that cannot be written.
    Result<> begin(std::string_view table, const std::vector<FieldDef> &fields,
                   const std::vector<std::string> &key = {});
    // One record, values in field order ("" for blank). The reason when a
    // value does not fit its field; the writer is then spoiled and commit()
    // fails with the same reason.
    Result<> addRow(const std::vector<std::string> &values);
    Result<> commit();

private:
    // Begun when the transaction is open and the table laid out (or the
    // rows are to be held), else the reason; unusable when the file is not
    // a host table, or is damaged.
    struct Rewrite {
        Result<> begun;
        bool unusable = false;
    };
    Rewrite beginOver(TableSchema &schema, const struct stat &info);
    Result<> beginNew(TableSchema &schema);
    // Sets m_path to the table's file (in any letter case); true when it
    // holds anything, with its status in `info`.
    bool findFile(const std::string &path, struct stat &info);
    Result<> replaceUnusable(TableSchema &schema, const std::string &reason);
    void abandon();

    WriteLocks::Hold m_hold; // from begin until commit or abandon
    std::shared_ptr<TableFile> m_file;
    std::string m_path;
    bool m_created = false;
    // The records go to m_file->hold() instead of the file.
    bool m_holding = false;
    std::vector<std::vector<std::string>> m_heldRows;
    bool m_spoiled = false;
    std::string m_spoiledReason;
    std::vector<std::string> m_scratch;
};

// begin, every row, commit.
Result<> writeTable(std::string_view table, const std::vector<FieldDef> &fields,
                    const std::vector<std::string> &key,
                    const std::vector<std::vector<std::string>> &rows);

} // namespace host::tables
