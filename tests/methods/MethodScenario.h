#pragma once

#include "fixture/PageFixture.h"
#include "fixture/PageScenario.h"
#include "fixture/RequestTable.h"

#include <string>

namespace corvane::test {

// One request row of PRJ$METH; an empty text leaves the field empty.
struct MethodRow {
    std::string sourceForm;
    std::string sourceObject;
    std::string sourceMethod;
    std::string targetForm;
    std::string targetObject;
};

// PRJ$METH on page 2; a run answers "Yes" to the confirmation unless its
// scenario names another answer. A function, so that tables of cases in
// other files may use it while they are initialised.
const RequestTable<MethodRow> &methodRequests();

// A run of page 2 (see PageScenario).
using MethodScenario = PageScenario<MethodRow>;

void runMethodScenario(const MethodScenario &scenario);

// Expectation lines.
std::string verifyAsked();
std::string methodIs(const AliasFile &form, const std::string &object, const std::string &method,
                     const std::string &text);
std::string requestRows(long count);

} // namespace corvane::test
