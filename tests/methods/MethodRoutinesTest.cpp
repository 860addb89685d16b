/*
 * Calls the replacement routine directly, without a script, and checks the dialogs it showed and
 * the state it left in its box. A recording desktop supplies the answer and keeps the dialogs in
 * order. The files and request rows are prepared before the box is built, and the answer is set
 * before the call, since the routine asks its question while it runs.
 */
#include "fixture/PageFixture.h"
#include "fixture/SmallApp.h"

#include "RecordingDesktop.h"

#include "catalog/BoxCatalog.h"
#include "methods/BoxMethodReplace.h"
#include "workspace/MainForm.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace corvane::test {

namespace {

using Shown = corvane::testing::RecordingDesktop::Shown;

const Shown verify = {"question", "Verify",
                      "Corvane is about to replace the methods you specified in all forms "
                      "through-out the system. Is this what you want?"};

// The box's routines called directly, as Do_It! calls methodReplace.
struct MethodBox {
    // Members are built in this order and destroyed in reverse: the catalog box needs the main
    // form, the method box needs both, and the desktop outlives them all.
    corvane::testing::RecordingDesktop desktop;
    MainForm mainForm{host::Form()};
    BoxCatalog boxCatalog{mainForm};
    BoxMethodReplace box{mainForm, boxCatalog};
};

TEST(MethodRoutines, RequestTableThatCannotBeOpenedIsReported)
{
    PageFixture fixture;
    std::filesystem::remove(fixture.aliasDirectory("PROJECT") + "/PRJ$METH.DB");
    MethodBox page;
    page.box.methodReplace();
    // No question precedes the stop box, because the table is opened first. No catalog action has
    // run, so the title speaks of the current operation.
    EXPECT_EQ(page.desktop.shown,
              std::vector<Shown>({{"stop", "Current Operation Canceled",
                                   "Couldn't open pointer to :PROJECT:PRJ$METH"}}));
    EXPECT_FALSE(page.box.tc.isAssigned());
}

struct RunEnd {
    std::string name;
    std::vector<Fields> rows;
    std::string answer;
    std::vector<Shown> shown;
};

// gtest finds this by the argument's type and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const RunEnd &end, std::ostream *out)
{
    *out << end.name;
}

class MethodRunEnd : public ::testing::TestWithParam<RunEnd> {};

// Whichever way a run ends, the request cursor is closed.
TEST_P(MethodRunEnd, ClosesTheRequestCursor)
{
    PageFixture fixture;
    layOutSmallApp(fixture, {}, {}, true);
    fixture.putRows(":PROJECT:PRJ$METH", GetParam().rows);
    MethodBox page;
    page.desktop.answer = GetParam().answer;
    page.box.methodReplace();
    // The whole list is compared, so an extra or missing dialog fails as well as a wrong text.
    EXPECT_EQ(page.desktop.shown, GetParam().shown);
    EXPECT_FALSE(page.box.tc.isAssigned());
}

const Fields ordersToCustomers = {{"Source Form", ":APP:ORDERS.FSL"}, {"Source Object", "btnOk"},
                                  {"Source Method", "pushButton"},
                                  {"Target Form", ":APP:CUSTOMERS.FSL"},
                                  {"Target Object", "btnCancel"}};
const Fields missingSource = {{"Source Form", ":APP:NOSUCH.FSL"}, {"Source Object", "btnOk"},
                              {"Source Method", "pushButton"}, {"Target Form", "ALL"},
                              {"Target Object", "btnOk"}};

// With no rows the answer goes unused. In the last case the first row's source fails, so the valid
// second row adds no dialog.
const RunEnd runEnds[] = {
    {"NoRows", {}, "Yes", {}},
    {"AnswerNo", {ordersToCustomers}, "No", {verify}},
    {"LastRowDone", {ordersToCustomers}, "Yes", {verify}},
    {"SourceFailed",
     {missingSource, ordersToCustomers},
     "Yes",
     {verify, {"info", "Problem", "Couldn't load form :APP:NOSUCH.FSL"}}},
};
INSTANTIATE_TEST_SUITE_P(Ways, MethodRunEnd, ::testing::ValuesIn(runEnds),
                         [](const auto &info) { return info.param.name; });

TEST(MethodRoutines, MethodGetKeepsTheTextOfTheLastRowRead)
{
    PageFixture fixture;
    layOutSmallApp(fixture, {}, {}, true);
    fixture.putRows(":PROJECT:PRJ$METH", {ordersToCustomers});
    MethodBox page;
    page.desktop.answer = "Yes";
    page.box.methodReplace();
    // The text fetched from btnOk of ORDERS stays in the box after the run has closed its cursor.
    EXPECT_EQ(page.box.vsMethod, kOrdersOk);
}

} // namespace

} // namespace corvane::test
