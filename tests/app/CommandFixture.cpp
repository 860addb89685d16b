/*
 * Prepares a small project for tests that run corvane as a separate program, and reads its tables
 * back for comparison. A typical test calls putUserRows(), takes a requestRows() snapshot, runs
 * the program and compares a second snapshot with the first.
 */
#include "CommandFixture.h"

#include "host/Aliases.h"
#include "host/HostError.h"
#include "host/Tables.h"

#include <gtest/gtest.h>

namespace corvane::test {

namespace {

const char *const requestTables[] = {":PROJECT:PRJ$METH", ":PROJECT:PRJ$PROP", ":PROJECT:PRJ$EXCL"};

} // namespace

CommandFixture::CommandFixture()
{
    layOutSmallApp(*this, {kOrders, kCustomers, kInvoices, kAmbig}, {}, true);
    // Saved to the alias configuration because the program under test is another process and
    // cannot see this one's memory.
    host::AliasConfig::instance().saveAlias("APP", aliasDirectory("APP"));
}

ProgramResult CommandFixture::corvane(const std::vector<std::string> &args, const ProgramOptions &options) const
{
    return runProgram(CORVANE_PROGRAM, args, options);
}

std::vector<std::string> CommandFixture::rows(const std::string &table)
{
    std::vector<std::string> rows;
    host::TCursor cursor;
    if (!cursor.open(table)) {
        // The failure is recorded here, so the empty result of a table that would not open cannot
        // pass for a table without rows.
        ADD_FAILURE() << table << ": " << host::lastError();
        return rows;
    }
    for (long recNo = 1; recNo <= cursor.nRecords(); ++recNo) {
        cursor.moveToRecNo(recNo);
        std::string row;
        for (const std::string &field : cursor.fieldNames())
            row += cursor.fieldValue(field) + "|";
        rows.push_back(row);
    }
    return rows;
}

void CommandFixture::putUserRows()
{
    putRows(":PROJECT:PRJ$METH", {{{"Source Form", "mine"}, {"Source Object", "btnMine"},
                                   {"Source Method", "pushButton"}, {"Target Form", ":APP:X.FSL"},
                                   {"Target Object", "btnX"}}});
    // All four request fields are filled, so propScan() would acknowledge this row. The stored
    // "Request Ignored" therefore shows up as a difference if a run processes the user's row.
    putRows(":PROJECT:PRJ$PROP", {{{"Target Form", ":APP:Y.FSL"}, {"Target Object", "fldY"},
                                   {"Target Property", "Name"}, {"New Value", "fldZ"},
                                   {"Status", "Request Ignored"}}});
    putRows(":PROJECT:PRJ$EXCL", {{{"Aliases to Exclude", "MINE"}}});
}

std::vector<std::vector<std::string>> CommandFixture::requestRows()
{
    std::vector<std::vector<std::string>> all;
    for (const char *table : requestTables)
        all.push_back(rows(table));
    return all;
}

} // namespace corvane::test
