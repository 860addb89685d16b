/*
 * Describes the method request table to the shared page runner and builds expectation lines for
 * the scripts. A row is turned into named fields, which the runner types before it presses the
 * button and gives the answer named in the description. The expectation builders return a single
 * line without a line end, so code that joins them must add it.
 */
#include "MethodScenario.h"

namespace corvane::test {

namespace {

Fields fields(const MethodRow &row)
{
    return {{"Source Form", row.sourceForm},     {"Source Object", row.sourceObject},
            {"Source Method", row.sourceMethod}, {"Target Form", row.targetForm},
            {"Target Object", row.targetObject}};
}

} // namespace

const RequestTable<MethodRow> &methodRequests()
{
    static const RequestTable<MethodRow> table = {.table = ":PROJECT:PRJ$METH",
                                                  .menu = "Replace &Methods",
                                                  .frame = "boxMethodReplace.PRJ_METH",
                                                  .doIt = "boxMethodReplace.btnDoIt",
                                                  .fields = fields,
                                                  .answer = "Yes"};
    return table;
}

void runMethodScenario(const MethodScenario &scenario)
{
    runPageScenario(methodRequests(), scenario);
}

std::string verifyAsked()
{
    return "expect dialog question \"Verify\" "
           "\"Corvane is about to replace the methods you specified in all forms through-out "
           "the system. Is this what you want?\"";
}

std::string methodIs(const AliasFile &form, const std::string &object, const std::string &method,
                     const std::string &text)
{
    // Only the text goes through scriptArgument; the other parts are joined by blanks as they
    // stand and must contain none.
    return "expect method " + form.text() + " " + object + " " + method + " " + scriptArgument(text);
}

std::string requestRows(long count)
{
    return "expect records " + methodRequests().table + " " + std::to_string(count);
}

} // namespace corvane::test
