#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "fixture/PageFixture.h"

namespace corvane::test {

// One request row of PRJ$PROP; an empty text leaves the field empty.
struct PropRow {
    std::string targetForm;
    std::string targetObject;
    std::string targetProperty;
    std::string newValue;
    std::string status = {}; // left by an earlier run (rows put into the table only)
};

// A run of page 3 over the small application in alias APP (and RO, made
// read-only before the run): the rows are typed into PRJ_PROP and Do_It! is
// pressed; then the expectations (driver script lines) are checked, every
// file of `unchanged` must hold the bytes it had before the run, and no form
// may still hold an object of `absent`.
struct PropScenario {
    std::string name;
    std::vector<PropRow> rows;
    std::vector<std::string> expectations;
    std::vector<AliasFile> unchanged = {};
    std::vector<AbsentObject> absent = {};
    std::vector<std::string> forms = {};   // APP's forms; the usual three when empty
    std::vector<std::string> roForms = {}; // forms of the read-only alias RO
    bool catalogued = true;                // SYS$FRMS lists APP, then RO
    std::vector<PropRow> tableRows = {};   // put into PRJ$PROP before the window opens
};

void PrintTo(const PropScenario &scenario, std::ostream *out);

void runPropScenario(const PropScenario &scenario);

// Expectation lines.
std::string statusIs(long row, const std::string &status);
std::string objectsAre(const AliasFile &form, const std::vector<std::string> &paths);

inline const std::string kAcknowledged = "Request Ackowledged";
inline const std::string kIgnored = "Request Ignored";

} // namespace corvane::test
