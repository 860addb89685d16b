// The records of a table file in table order: reads, steps, walks and
// jumps by record number.

#include "tables/TableFile.h"

#include "tables/RecordSql.h"
#include "tables/TableSql.h"

#include <algorithm>

namespace host::tables {

// Builds what recordAt() needs to jump by number: every rowid for a table without a key, or the
// key of each kMarkEvery-th record for a keyed one, which keeps the memory small. It costs a pass
// over the whole table, so it is repeated only when m_orderStamp has moved.
void TableFile::buildOrder()
{
    if (m_orderBuiltAt == m_orderStamp)
        return;
    m_order.clear();
    m_marks.clear();
    long records = 0;
    {
        Statement::Use use(statement(TableSql::Order));
        sqlite3_stmt *rows = use.get();
        while (use.step()) {
            if (!m_schema.isKeyed()) {
                m_order.push_back(sqlite3_column_int64(rows, 0));
            } else if (records % kMarkEvery == 0) {
                std::vector<std::string> key;
                key.reserve(m_schema.keyCount);
                for (std::size_t i = 0; i < m_schema.keyCount; ++i)
                    key.push_back(m_schema.fields[i].type.read(rows, int(i)));
                m_marks.push_back(std::move(key));
            }
            ++records;
        }
    }
    // Set only after the full pass: if reading throws, the stamps still differ and the next call
    // starts over instead of using half a list.
    m_orderBuiltAt = m_orderStamp;
    m_count = records;
}

std::optional<TableFile::Record> TableFile::recordAt(long number, Walk &walk)
{
    // The test for numbers below 1 comes before the cast, which would turn a negative index into a
    // huge unsigned one.
    if (m_held)
        return number < 1 ? std::nullopt : heldRecord(std::size_t(number - 1));
    checkUsable();
    ensureRead();
    buildOrder();
    if (number < 1 || number > *m_count)
        return std::nullopt;
    const std::size_t index = std::size_t(number - 1);
    if (!m_schema.isKeyed())
        return fetch(Record{m_order[index], {}});
    // Starts at the nearest mark at or before the record and steps forward from there. If
    // kMarkEvery were 100, number 251 would be index 250: mark 2 is fetched, then 50 steps follow.
    // The steps share the caller's walk, so one running statement can serve them all. A record
    // that cannot be found ends the loop with an empty result.
    Record mark;
    mark.values = m_marks[index / kMarkEvery];
    auto record = fetch(mark);
    for (std::size_t step = index % kMarkEvery; record && step > 0; --step)
        record = next(*record, walk);
    return record;
}

// The inverse of recordAt(): numbers count from 1, and 0 means the record is not in the table.
long TableFile::numberOf(const Record &record)
{
    if (m_held) {
        auto index = heldIndexOf(record);
        return index ? long(*index) + 1 : 0;
    }
    checkUsable();
    ensureRead();
    if (!m_schema.isKeyed()) {
        buildOrder();
        auto at = std::find(m_order.begin(), m_order.end(), record.rowid);
        return at == m_order.end() ? 0 : long(at - m_order.begin()) + 1;
    }
    // Checked first because a key that is absent still has a position among the others, and would
    // otherwise get a number.
    if (!keyExists(record.values))
        return 0;
    Statement::Use use(statement(TableSql::NumberOf));
    bindKey(use.get(), record.values, 1);
    use.step();
    return long(use.columnInt(0)) + 1;
}

TableFile::Record TableFile::readRecord(sqlite3_stmt *statement) const
{
    Record record;
    // Without a key, column 0 holds the rowid and the fields start at column 1; with a key, the
    // fields start at column 0 and the rowid keeps its default. Statements read here must select
    // their columns in that layout.
    const int first = m_schema.isKeyed() ? 0 : 1;
    if (first)
        record.rowid = sqlite3_column_int64(statement, 0);
    record.values.reserve(m_schema.fields.size());
    for (std::size_t i = 0; i < m_schema.fields.size(); ++i)
        record.values.push_back(m_schema.fields[i].type.read(statement, int(i) + first));
    return record;
}

void TableFile::bindValues(sqlite3_stmt *statement, const std::vector<std::string> &values, int first)
{
    for (std::size_t i = 0; i < m_schema.fields.size(); ++i)
        m_schema.fields[i].type.bind(statement, first + int(i), values[i]);
}

// Reads only the first keyCount values, so a record holding nothing but its key, such as a mark in
// recordAt(), is enough.
void TableFile::bindKey(sqlite3_stmt *statement, const std::vector<std::string> &values, int first)
{
    for (std::size_t i = 0; i < m_schema.keyCount; ++i)
        m_schema.fields[i].type.bind(statement, first + int(i), values[i]);
}

// Takes keyCount parameters for a keyed table and one for a table without a key; parameters bound
// after the identity must allow for that.
void TableFile::bindIdentity(sqlite3_stmt *statement, const Record &record, int first)
{
    if (m_schema.isKeyed())
        bindKey(statement, record.values, first);
    else
        sqlite3_bind_int64(statement, first, record.rowid);
}

bool TableFile::sameRecord(const Record &a, const Record &b) const
{
    // Identity alone counts: two keyed records with different contents but the same key are the
    // same record.
    if (!m_schema.isKeyed())
        return a.rowid == b.rowid;
    // A record without a full key matches nothing, and the comparison below never runs past the
    // end of either vector.
    if (a.values.size() < m_schema.keyCount || b.values.size() < m_schema.keyCount)
        return false;
    return std::equal(a.values.begin(), a.values.begin() + long(m_schema.keyCount), b.values.begin());
}

// Rereads a record by its identity; other values in the argument are ignored. The result is empty
// when the record no longer exists.
std::optional<TableFile::Record> TableFile::fetch(const Record &which)
{
    if (m_held) {
        auto index = heldIndexOf(which);
        return index ? heldRecord(*index) : std::nullopt;
    }
    checkUsable();
    ensureRead();
    Statement::Use use(statement(TableSql::Fetch));
    bindIdentity(use.get(), which, 1);
    if (!use.step())
        return std::nullopt;
    return readRecord(use.get());
}

std::optional<TableFile::Record> TableFile::first()
{
    if (m_held)
        return heldRecord(0);
    checkUsable();
    ensureRead();
    Statement::Use use(statement(TableSql::First));
    if (!use.step())
        return std::nullopt;
    return readRecord(use.get());
}

// Runs a fresh query for each step, unlike the overload with a Walk, which continues a running
// one. For held records, the one given may be gone already: the search goes by its place in the
// order.
std::optional<TableFile::Record> TableFile::next(const Record &after)
{
    if (m_held)
        return heldRecord(heldIndexAfter(after));
    checkUsable();
    ensureRead();
    Statement::Use use(statement(TableSql::Next));
    bindIdentity(use.get(), after, 1);
    if (!use.step())
        return std::nullopt;
    return readRecord(use.get());
}

std::optional<TableFile::Record> TableFile::previous(const Record &before)
{
    if (m_held) {
        auto index = heldIndexBefore(before);
        return index ? heldRecord(*index) : std::nullopt;
    }
    checkUsable();
    ensureRead();
    Statement::Use use(statement(TableSql::Previous));
    bindIdentity(use.get(), before, 1);
    if (!use.step())
        return std::nullopt;
    return readRecord(use.get());
}

// Gives the slot back with its prepared statement, so that the next walk to take it need not
// prepare one. Clearing m_file makes a second call do nothing.
void TableFile::Walk::release()
{
    if (!m_file)
        return;
    WalkSlot &slot = m_file->m_walks[m_slot];
    if (slot.active)
        sqlite3_reset(slot.statement.get());
    slot.active = false;
    slot.taken = false;
    m_file = nullptr;
}

TableFile::WalkSlot &TableFile::walkSlot(Walk &walk)
{
    // A walk keeps its slot as long as it stays with this file. One that comes from another file
    // gives up its slot there first, then takes the first free slot here, or a new one.
    if (walk.m_file == this)
        return m_walks[walk.m_slot];
    walk.release();
    std::size_t free = 0;
    while (free < m_walks.size() && m_walks[free].taken)
        ++free;
    if (free == m_walks.size())
        m_walks.emplace_back();
    m_walks[free].taken = true;
    walk.m_file = this;
    walk.m_slot = free;
    return m_walks[free];
}

// Stops the running statements but leaves the slots taken: a walk under way finds its slot
// inactive at the next step and starts again after the record it is given.
void TableFile::endWalks()
{
    for (WalkSlot &slot : m_walks) {
        if (slot.active)
            sqlite3_reset(slot.statement.get());
        slot.active = false;
    }
}

std::optional<TableFile::Record> TableFile::next(const Record &after, Walk &walk)
{
    if (m_held)
        return next(after);
    checkUsable();
    ensureRead();
    WalkSlot &slot = walkSlot(walk);
    // The running statement can go on only if the data is unchanged and the caller continues from
    // the very record returned last. After record 5, asking for the one after 5 is a single step;
    // asking for the one after 2 starts the query again from 2.
    if (!slot.active || slot.dataStamp != m_dataStamp || !sameRecord(slot.last, after)) {
        if (!slot.statement)
            slot.statement = Statement(db(), tableSql(TableSql::Walk, m_schema));
        sqlite3_stmt *statement = slot.statement.get();
        // SQLite refuses to bind to a statement that is still running, and the old bindings are
        // dropped before slot.from, which they were made from, is overwritten.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        slot.active = false;
        // Bound from the slot's own copy: the record given goes away while
        // the statement runs on.
        slot.from.rowid = after.rowid;
        slot.from.values.assign(after.values.begin(), after.values.begin() + long(m_schema.keyCount));
        bindIdentity(statement, slot.from, 1);
        slot.active = true;
        slot.dataStamp = m_dataStamp;
    }
    sqlite3_stmt *statement = slot.statement.get();
    int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        Record record = readRecord(statement);
        // Only the identity is remembered, which is all sameRecord() compares at the next call.
        slot.last.rowid = record.rowid;
        slot.last.values.assign(record.values.begin(), record.values.begin() + long(m_schema.keyCount));
        return record;
    }
    // At the end or on an error the statement is reset at once instead of being left open; asking
    // again starts a new query, which can see records added since.
    sqlite3_reset(statement);
    slot.active = false;
    if (rc != SQLITE_DONE)
        throwSqlError(rc, db());
    return std::nullopt;
}

std::optional<TableFile::Record> TableFile::locate(std::size_t field, const std::string &value)
{
    if (m_held)
        return heldLocate(field, value);
    checkUsable();
    ensureRead();
    // One statement is prepared per field and kept, as a column name cannot be a parameter; the
    // value is bound at each call. IS also matches NULL to NULL, where = would find nothing.
    auto found = m_locateStatements.find(field);
    if (found == m_locateStatements.end()) {
        const TableSchema &s = m_schema;
        std::string sql = "SELECT " + recordColumns(s) + " FROM " + kRecordsTable + " WHERE " +
                          quoteIdentifier(s.fields[field].name) + " IS ?1 ORDER BY " + tableOrder(s) +
                          " LIMIT 1";
        found = m_locateStatements.emplace(field, Statement(db(), sql)).first;
    }
    Statement::Use use(found->second);
    m_schema.fields[field].type.bind(use.get(), 1, value);
    if (!use.step())
        return std::nullopt;
    return readRecord(use.get());
}

} // namespace host::tables
