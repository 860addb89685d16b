#pragma once

#include "tables/TableSchema.h"
#include "tables/WriteLocks.h"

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
//
//   TableWriter writer;
//   if (!writer.begin(":PROJECT:WRK$CODE", {{"Object", "A128"}, {"Source", "M64"}}, {"Object"}))
//       return false;                      // reason in lastError()
//   for (...) if (!writer.addRow({path, text})) return false;
//   return writer.commit();
class TableWriter {
public:
    TableWriter();
    ~TableWriter();
    TableWriter(const TableWriter &) = delete;
    TableWriter &operator=(const TableWriter &) = delete;

    // The table in alias notation, by name or path (".DB" is added); key
    // names the leading fields. False, with the reason in lastError(), for
    // an invalid layout, a file that is not a host table (left untouched;
    // a scratch table's file is replaced instead, see isScratchTable), a
    // table a cursor has open, or a file that cannot be written.
    bool begin(std::string_view table, const std::vector<FieldDef> &fields,
               const std::vector<std::string> &key = {});
    // One record, values in field order ("" for blank). False, with the
    // reason, when a value does not fit its field; the writer is then
    // spoiled and commit() answers false.
    bool addRow(const std::vector<std::string> &values);
    bool commit();

private:
    // Begun: the transaction is open and the table laid out. Unusable: the
    // file is not a host table, or is damaged. Refused: any other failure.
    enum class Outcome { Begun, Unusable, Refused };
    Outcome beginOver(TableSchema &schema, const struct stat &info);
    bool beginNew(TableSchema &schema);
    // Sets m_path to the table's file (in any letter case); true when it
    // holds anything, with its status in `info`.
    bool findFile(const std::string &path, struct stat &info);
    bool replaceUnusable(TableSchema &schema);
    void abandon();

    WriteLocks::Hold m_hold; // from begin until commit or abandon
    std::shared_ptr<TableFile> m_file;
    std::string m_path;
    bool m_created = false;
    bool m_spoiled = false;
    std::string m_spoiledReason;
    std::vector<std::string> m_scratch;
};

// begin, every row, commit.
bool writeTable(std::string_view table, const std::vector<FieldDef> &fields,
                const std::vector<std::string> &key,
                const std::vector<std::vector<std::string>> &rows);

} // namespace host::tables
