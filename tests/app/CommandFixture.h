#pragma once

#include "ProgramRun.h"

#include "fixture/PageFixture.h"
#include "fixture/SmallApp.h"

#include <string>
#include <vector>

namespace corvane::test {

// A project directory and the small application in alias APP (ORDERS,
// CUSTOMERS, INVOICES, AMBIG; the forms list catalogued), with both aliases
// in the fixture's alias file, for runs of the corvane program.
class CommandFixture : public PageFixture {
public:
    CommandFixture();

    ProgramResult corvane(const std::vector<std::string> &args, const ProgramOptions &options = {}) const;

    // Every row of the table, its fields joined by "|", in table order.
    static std::vector<std::string> rows(const std::string &table);
    // A request row of the user's in each request table.
    void putUserRows();
    // What putUserRows put there, table by table.
    static std::vector<std::vector<std::string>> requestRows();
};

} // namespace corvane::test
