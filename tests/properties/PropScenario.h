#pragma once

#include "fixture/PageFixture.h"
#include "fixture/PageScenario.h"
#include "fixture/RequestTable.h"

#include <string>
#include <vector>

namespace corvane::test {

// One request row of PRJ$PROP; an empty text leaves the field empty.
struct PropRow {
    std::string targetForm;
    std::string targetObject;
    std::string targetProperty;
    std::string newValue;
    std::string status = {}; // left by an earlier run (rows put into the table only)
};

// PRJ$PROP on page 3, which asks no question before a run. A function, so
// that tables of cases in other files may use it while they are initialised.
const RequestTable<PropRow> &propRequests();

// A run of page 3 (see PageScenario).
using PropScenario = PageScenario<PropRow>;

void runPropScenario(const PropScenario &scenario);

// Expectation lines.
std::string statusIs(long row, const std::string &status);
std::string objectsAre(const AliasFile &form, const std::vector<std::string> &paths);

inline const std::string kAcknowledged = "Request Ackowledged";
inline const std::string kIgnored = "Request Ignored";

} // namespace corvane::test
