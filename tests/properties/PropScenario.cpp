#include "PropScenario.h"

#include "fixture/SmallApp.h"

namespace corvane::test {

namespace {

Fields fields(const PropRow &row)
{
    Fields result = {{"Target Form", row.targetForm},
                     {"Target Object", row.targetObject},
                     {"Target Property", row.targetProperty},
                     {"New Value", row.newValue}};
    if (!row.status.empty())
        result.emplace_back("Status", row.status);
    return result;
}

} // namespace

void PrintTo(const PropScenario &scenario, std::ostream *out)
{
    *out << scenario.name;
}

void runPropScenario(const PropScenario &scenario)
{
    PageFixture fixture;
    layOutSmallApp(fixture, scenario.forms, scenario.roForms, scenario.catalogued);
    std::vector<Fields> tableRows;
    for (const PropRow &row : scenario.tableRows)
        tableRows.push_back(fields(row));
    fixture.putRows(":PROJECT:PRJ$PROP", tableRows);

    std::string script = "open :PROJECT:CORV&APP\nmenu \"Modify &Properties\"\n";
    for (const PropRow &row : scenario.rows)
        script += typedRow("boxObjPropChange.PRJ_PROP", fields(row)) + "\n";
    script += "press boxObjPropChange.btnDoIt\n";
    for (const std::string &line : scenario.expectations)
        script += line + "\n";
    script += "expect no-dialog\n";
    fixture.runAndCheck(script, scenario.unchanged, scenario.absent);
}

std::string statusIs(long row, const std::string &status)
{
    return "expect record :PROJECT:PRJ$PROP " + std::to_string(row) + " " +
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
