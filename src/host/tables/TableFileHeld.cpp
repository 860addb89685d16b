// Records held in memory in place of a scratch table's file (see hold).

#include "tables/TableFile.h"

#include "tables/FilePaths.h"
#include "tables/TableSql.h"

#include <algorithm>

namespace host::tables {

namespace {

using Row = std::vector<std::string>;

// SQLite's order of text keys (BINARY: byte by byte), which is
// std::string's, field after field.
int compareKeys(const Row &a, const Row &b, std::size_t keyCount)
{
    for (std::size_t i = 0; i < keyCount; ++i)
        if (int order = a[i].compare(b[i]); order != 0)
            return order;
    return 0;
}

} // namespace

// Holding needs a writable, usable scratch table outside a transaction whose layout equals the
// given one. The loop then demands that key fields be text, because compareKeys matches SQLite's
// order only for text; a table without a key passes with no field to check.
bool TableFile::canHold(const TableSchema &layout) const
{
    if (!isScratchTable(m_path) || m_readOnly || !isUsable() || m_inTransaction ||
        !sameLayout(m_schema, layout))
        return false;
    for (std::size_t i = 0; i < m_schema.keyCount; ++i)
        if (!m_schema.fields[i].type.isText())
            return false;
    return true;
}

void TableFile::hold(std::vector<Row> rows)
{
    const std::size_t keyCount = m_schema.keyCount;
    if (keyCount > 0) {
        // The sort has to be stable: records with equal keys stay in the order they were written,
        // so the pass below can let a later one replace an earlier one. Written as B1, A, B2 (B1
        // and B2 sharing a key), they sort to A, B1, B2 and end as A, B2.
        std::stable_sort(rows.begin(), rows.end(), [&](const Row &a, const Row &b) {
            return compareKeys(a, b, keyCount) < 0;
        });
        // Of the records with one key, the last written stays.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (kept > 0 && compareKeys(rows[kept - 1], rows[i], keyCount) == 0) {
                rows[kept - 1] = std::move(rows[i]);
            } else {
                // Until a duplicate has been dropped, kept equals i, and moving a row onto itself
                // could empty it.
                if (kept != i)
                    rows[kept] = std::move(rows[i]);
                ++kept;
            }
        }
        rows.resize(kept);
    }
    m_held = std::move(rows);
    invalidate();
}

// Writes the held records to the file in one transaction, replacing what the file had. m_held is
// cleared only after the commit, so a failed write leaves the records in memory and a later call
// can try again.
void TableFile::settle()
{
    if (!m_held)
        return;
    beginWrite();
    try {
        // beginWrite() drops held records that another program's commit
        // has since replaced.
        if (m_held) {
            control(TableSql::DeleteAll);
            // Into an empty table without a key, rowids are given from 1:
            // the identities of the held records.
            for (const Row &row : *m_held) {
                Statement::Use use(rowInsert());
                bindValues(use.get(), row, 1);
                use.run();
            }
        }
        // A walk's running SELECT would keep SQLite's read transaction open past the commit.
        endWalks();
        control(TableSql::Commit);
    } catch (const SqlError &) {
        const WriteLocks::Hold hold = endTransaction();
        // SQLite rolls back by itself after some errors; a ROLLBACK is sent only while a
        // transaction is still open. The hold from endTransaction() lives to the end of this
        // block, and so outlasts the rollback.
        if (!sqlite3_get_autocommit(db()))
            sqlite3_exec(db(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    const WriteLocks::Hold committed = endTransaction();
    m_held.reset();
}

std::optional<TableFile::Record> TableFile::heldRecord(std::size_t index) const
{
    // An index past the end is an ordinary answer here: callers pass heldIndexAfter() straight in,
    // and it equals the size after the last record. m_held itself must be set.
    if (index >= m_held->size())
        return std::nullopt;
    // Without a key, the identity is the place counted from 1, matching the rowid settle() will
    // produce; with a key, the rowid is unused and stays 0.
    return Record{m_schema.isKeyed() ? 0 : std::int64_t(index) + 1, (*m_held)[index]};
}

std::optional<std::size_t> TableFile::heldIndexOf(const Record &record) const
{
    const std::vector<Row> &rows = *m_held;
    if (!m_schema.isKeyed()) {
        if (record.rowid < 1 || std::size_t(record.rowid) > rows.size())
            return std::nullopt;
        return std::size_t(record.rowid) - 1;
    }
    // Keys are unique after hold(), so an equal row can only be the one just before the upper
    // bound. With keys A, C, E, looking for C gives 2 and row 1 matches; looking for D also gives
    // 2, but row 1 is C, so nothing is found.
    const std::size_t at = heldIndexAfter(record);
    if (at == 0 || compareKeys(rows[at - 1], record.values, m_schema.keyCount) != 0)
        return std::nullopt;
    return at - 1;
}

std::size_t TableFile::heldIndexAfter(const Record &record) const
{
    const std::vector<Row> &rows = *m_held;
    // Rowid n sits at index n - 1, so the index after it is n itself. Clamping makes 0 lead to the
    // first record and a rowid past the end lead to the size, meaning no record.
    if (!m_schema.isKeyed())
        return std::size_t(std::clamp<std::int64_t>(record.rowid, 0, std::int64_t(rows.size())));
    const std::size_t keyCount = m_schema.keyCount;
    auto after = std::upper_bound(rows.begin(), rows.end(), record.values,
                                  [&](const Row &key, const Row &row) {
                                      return compareKeys(key, row, keyCount) < 0;
                                  });
    return std::size_t(after - rows.begin());
}

std::optional<std::size_t> TableFile::heldIndexBefore(const Record &record) const
{
    const std::vector<Row> &rows = *m_held;
    // Counts the records that precede the given one, which need not exist; the last of them is the
    // answer. With keys A, C, E, C has one before it and gives index 0, while D has two and gives
    // index 1.
    std::size_t before = 0;
    if (!m_schema.isKeyed()) {
        before = std::size_t(std::clamp<std::int64_t>(record.rowid - 1, 0, std::int64_t(rows.size())));
    } else {
        const std::size_t keyCount = m_schema.keyCount;
        before = std::size_t(std::lower_bound(rows.begin(), rows.end(), record.values,
                                              [&](const Row &row, const Row &key) {
                                                  return compareKeys(row, key, keyCount) < 0;
                                              }) -
                             rows.begin());
    }
    if (before == 0)
        return std::nullopt;
    return before - 1;
}

std::optional<TableFile::Record> TableFile::heldLocate(std::size_t field,
                                                       const std::string &value) const
{
    const std::vector<Row> &rows = *m_held;
    // Rows are kept in table order, so the first match is also the first in the table, as with the
    // ORDER BY in locate().
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i][field] == value)
            return heldRecord(i);
    return std::nullopt;
}

} // namespace host::tables
