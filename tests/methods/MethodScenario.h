#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "fixture/PageFixture.h"

namespace corvane::test {

// One request row of PRJ$METH; an empty text leaves the field empty.
struct MethodRow {
    std::string sourceForm;
    std::string sourceObject;
    std::string sourceMethod;
    std::string targetForm;
    std::string targetObject;
};

// A run of page 2 over the small application in alias APP (and RO, made
// read-only before the run): the rows are typed into PRJ_METH, Do_It! is
// pressed and the confirmation answered; then the expectations (driver
// script lines) are checked, and every file of `unchanged` must hold the
// bytes it had before the run.
struct MethodScenario {
    std::string name;
    std::vector<MethodRow> rows;
    std::vector<std::string> expectations;
    std::vector<AliasFile> unchanged = {};
    std::string answer = "Yes";            // none given when empty
    std::vector<std::string> forms = {};   // APP's forms; the usual three when empty
    std::vector<std::string> roForms = {}; // forms of the read-only alias RO
    std::vector<std::string> readOnlyFiles = {}; // APP's forms made 0444 in APP, which stays writable
    std::vector<std::string> srcForms = {}; // forms of alias SRC, which SYS$FRMS does not list
    bool fullDisk = false; // APP on a small disk that is full when the run begins
    bool catalogued = true;                // SYS$FRMS lists APP, then RO
    std::vector<MethodRow> tableRows = {}; // put into PRJ$METH before the window opens
};

void PrintTo(const MethodScenario &scenario, std::ostream *out);

void runMethodScenario(const MethodScenario &scenario);

// Expectation lines.
std::string verifyAsked();
std::string methodIs(const AliasFile &form, const std::string &object, const std::string &method,
                     const std::string &text);
std::string requestRows(long count);

} // namespace corvane::test
