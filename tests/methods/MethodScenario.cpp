#include "MethodScenario.h"

#include "fixture/SmallApp.h"

#include "SmallDisk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace corvane::test {

namespace {

Fields fields(const MethodRow &row)
{
    return {{"Source Form", row.sourceForm},     {"Source Object", row.sourceObject},
            {"Source Method", row.sourceMethod}, {"Target Form", row.targetForm},
            {"Target Object", row.targetObject}};
}

} // namespace

void PrintTo(const MethodScenario &scenario, std::ostream *out)
{
    *out << scenario.name;
}

void runMethodScenario(const MethodScenario &scenario)
{
    PageFixture fixture;
    std::optional<testing::SmallDisk> disk; // gone before the fixture removes its directory
    if (scenario.fullDisk) {
        disk.emplace(fixture.aliasDirectory("APP"));
        if (!disk->mounted())
            GTEST_SKIP() << disk->reason();
    }
    layOutSmallApp(fixture, scenario.forms, scenario.roForms, scenario.catalogued);
    if (!scenario.srcForms.empty())
        writeSmallApp(fixture, "SRC", scenario.srcForms);
    if (disk)
        disk->fill();
    for (const std::string &form : scenario.readOnlyFiles)
        std::filesystem::permissions(fixture.aliasDirectory("APP") + "/" + form,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
    std::vector<Fields> tableRows;
    for (const MethodRow &row : scenario.tableRows)
        tableRows.push_back(fields(row));
    fixture.putRows(":PROJECT:PRJ$METH", tableRows);

    std::string script = "open :PROJECT:CORV&APP\nmenu \"Replace &Methods\"\n";
    for (const MethodRow &row : scenario.rows)
        script += typedRow("boxMethodReplace.PRJ_METH", fields(row)) + "\n";
    if (!scenario.answer.empty())
        script += "answer " + scriptArgument(scenario.answer) + "\n";
    script += "press boxMethodReplace.btnDoIt\n";
    for (const std::string &line : scenario.expectations)
        script += line + "\n";
    script += "expect no-dialog\n";
    fixture.runAndCheck(script, scenario.unchanged);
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
    return "expect method " + form.text() + " " + object + " " + method + " " + scriptArgument(text);
}

std::string requestRows(long count)
{
    return "expect records :PROJECT:PRJ$METH " + std::to_string(count);
}

} // namespace corvane::test
