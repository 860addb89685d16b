/*
 * Lends a request table to a run: setAside copies the user's rows to a second file and empties the
 * table, addRow fills in the run's own rows, and putBack restores the old ones. The destructor
 * calls putBack too, so an early return also restores them. checkWidths changes nothing and
 * belongs before setAside.
 */
#include "RequestTable.h"

#include "host/HostError.h"
#include "host/Tables.h"

#include <iostream>

namespace corvane {

namespace {

std::size_t characters(const std::string &text)
{
    std::size_t count = 0;
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80;
    return count;
}

// The most characters an alphanumeric field holds ("A25" gives 25); 0 for
// other types.
std::size_t widthOf(const std::string &type)
{
    // stoul stops at the first character that is not a digit, so a mark after the number does not
    // change the width.
    if (type.size() < 2 || type.front() != 'A')
        return 0;
    return std::stoul(type.substr(1));
}

std::string failed(const std::string &what)
{
    return what + ": " + host::lastError();
}

} // namespace

RequestTable::RequestTable(std::string table) : m_table(std::move(table))
{
    // "X.DB" and "X" both give "X.aside.DB" beside the table. If the path cannot be resolved
    // m_aside stays empty, which setAside reports and putBack takes as nothing to do.
    std::string path = host::resolvePath(m_table);
    if (path.ends_with(".DB"))
        path.resize(path.size() - 3);
    if (!path.empty())
        m_aside = path + ".aside.DB";
}

RequestTable::~RequestTable()
{
    // A destructor has no result to return, so a failure can only be printed; a caller who needs
    // to react to it calls putBack first.
    std::string error;
    if (!putBack(error))
        std::cerr << "corvane: " << error << "\n";
}

bool RequestTable::checkWidths(const std::vector<RequestValue> &values, std::string &error) const
{
    host::TCursor cursor;
    if (!cursor.open(m_table)) {
        error = failed("the request table " + m_table + " cannot be opened");
        return false;
    }
    try {
        for (const RequestValue &value : values) {
            // Width 0 means that the field type sets no limit here. Lengths are counted in
            // characters, so "é" is 1 although it takes two bytes in UTF-8. The first value that
            // is too long ends the check.
            const std::size_t width = widthOf(cursor.fieldType(value.field));
            if (width > 0 && characters(value.value) > width) {
                error = value.option + " \"" + value.value + "\" is " +
                    std::to_string(characters(value.value)) + " characters long; the field " +
                    value.field + " of " + m_table + " holds " + std::to_string(width);
                return false;
            }
        }
    } catch (const host::HostError &problem) {
        error = m_table + ": " + problem.what();
        return false;
    }
    return true;
}

bool RequestTable::setAside(std::string &error)
{
    if (m_aside.empty()) {
        error = failed("the request table " + m_table + " cannot be found");
        return false;
    }
    // An aside file already there holds rows that an earlier run did not restore. They go back
    // first, because the copy below would otherwise replace them with whatever that run left in
    // the table.
    if (host::isFile(m_aside) && !putBack(error))
        return false;
    if (!host::copy(m_table, m_aside)) {
        error = failed("the request rows of " + m_table + " cannot be set aside");
        return false;
    }
    // Set as soon as the copy exists, so that the rows are still put back if emptying the table
    // fails.
    m_setAside = true;
    host::TCursor cursor;
    if (!cursor.open(m_table) || !cursor.empty()) {
        error = failed("the request table " + m_table + " cannot be emptied");
        return false;
    }
    return true;
}

// Adds one row per call with a cursor of its own; endEdit completes it. Call it after setAside,
// which empties the table and would take earlier rows away. Calls that answer false and calls that
// throw both end as false with the reason in error.
bool RequestTable::addRow(const std::vector<RequestValue> &row, std::string &error)
{
    host::TCursor cursor;
    try {
        if (!cursor.open(m_table) || !cursor.edit() || !cursor.insertRecord()) {
            error = failed("a request row cannot be added to " + m_table);
            return false;
        }
        for (const RequestValue &value : row)
            cursor.setFieldValue(value.field, value.value);
        if (!cursor.endEdit()) {
            error = failed("a request row cannot be added to " + m_table);
            return false;
        }
    } catch (const host::HostError &problem) {
        error = m_table + ": " + problem.what();
        return false;
    }
    return true;
}

bool RequestTable::putBack(std::string &error)
{
    // The file counts even when this object did not make it, so rows left by an earlier run are
    // restored as well.
    if (m_aside.empty() || (!m_setAside && !host::isFile(m_aside)))
        return true;
    host::TCursor table;
    host::TCursor aside;
    // The table is emptied first so that the run's own rows do not mix with the restored ones.
    if (!table.open(m_table) || !table.empty() || !aside.open(m_aside) || !aside.add(table)) {
        error = failed("the request rows of " + m_table + " could not be put back; they are kept in " +
                       m_aside);
        return false;
    }
    // Both cursors are closed before the file goes, and it is deleted only once its rows are back
    // in the table, so a failed attempt can be repeated.
    aside.close();
    table.close();
    host::FileSystem().deleteFile(m_aside);
    m_setAside = false;
    return true;
}

} // namespace corvane
