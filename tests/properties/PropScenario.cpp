/*
 * Connects the property page to the general page scenarios: it names the page's table, menu and
 * controls, turns a PropRow into named fields, and builds expectation lines. The field names here
 * must match the columns of the request table.
 */
#include "PropScenario.h"

namespace corvane::test {

namespace {

Fields fields(const PropRow &row)
{
    Fields result = {{"Target Form", row.targetForm},
                     {"Target Object", row.targetObject},
                     {"Target Property", row.targetProperty},
                     {"New Value", row.newValue}};
    // The Status is passed on only when a scenario sets one, so ordinary rows do not mention that
    // field.
    if (!row.status.empty())
        result.emplace_back("Status", row.status);
    return result;
}

} // namespace

const RequestTable<PropRow> &propRequests()
{
    static const RequestTable<PropRow> table = {.table = ":PROJECT:PRJ$PROP",
                                                .menu = "Modify &Properties",
                                                .frame = "boxObjPropChange.PRJ_PROP",
                                                .doIt = "boxObjPropChange.btnDoIt",
                                                .fields = fields};
    return table;
}

void runPropScenario(const PropScenario &scenario)
{
    runPageScenario(propRequests(), scenario);
}

std::string statusIs(long row, const std::string &status)
{
    // Row 2 with kIgnored checks record 2 for "Status=Request Ignored". The line carries no
    // newline of its own.
    return "expect record " + propRequests().table + " " + std::to_string(row) + " " +
           scriptArgument("Status=" + status);
}

std::string objectsAre(const AliasFile &form, const std::vector<std::string> &paths)
{
    std::string line = "expect objects " + form.text();
    for (const std::string &path : paths)
        line += " " + scriptArgument(path);
    return line;
}

} // namespace corvane::test
