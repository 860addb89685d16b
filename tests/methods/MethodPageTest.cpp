/*
 * Drives the method replacement page through scripts that open it, type a request, press a button
 * and check hints, dialogs and table contents. The shared description of the request table
 * supplies the steps for typing a row and pressing Do_It!, and the expectation lines follow them
 * in the same script. Tests that run a replacement lay out the small application first; those that
 * look at hints or empty the table do without it. Texts too long for their field go through a
 * shared check instead.
 */
#include "MethodScenario.h"

#include "fixture/PageFixture.h"
#include "fixture/PageScenario.h"
#include "fixture/SmallApp.h"

#include <gtest/gtest.h>

namespace corvane::test {

namespace {

const std::string defaultHint = "Enter data for methods you want replaced and then click Do_It!";

const std::string openPage = methodRequests().openPage();

// The hint is checked before a field is entered, inside Target_Form, after leaving it and inside
// Source_Form, so a hint that sticks fails as well as one shown for the wrong field.
TEST(MethodPage, TargetFormShowsTheAllHintWhileTheCursorIsInIt)
{
    PageFixture fixture;
    fixture.runAndCheck(
        openPage + "expect value boxMethodReplace.fldCtlgMsg " + scriptArgument(defaultHint) +
            "\nenter boxMethodReplace.PRJ_METH.Target_Form\n"
            "expect value boxMethodReplace.fldCtlgMsg "
            "\"Enter 'ALL' to have the method replaced in every form.\"\n"
            "leave boxMethodReplace.PRJ_METH.Target_Form\n"
            "expect value boxMethodReplace.fldCtlgMsg " + scriptArgument(defaultHint) + "\n"
            "enter boxMethodReplace.PRJ_METH.Source_Form\n"
            "expect value boxMethodReplace.fldCtlgMsg " + scriptArgument(defaultHint) + "\n"
            "expect no-dialog\n",
        {});
}

// The row is still in edit when Do_It! is pressed. The answer is given beforehand because the
// question comes up during the press.
TEST(MethodPage, DoItPostsTheRowBeingTyped)
{
    PageFixture fixture;
    layOutSmallApp(fixture, {}, {}, true);
    fixture.runAndCheck(
        openPage + methodRequests().typed({orders, "btnOk", "pushButton", customers, "btnCancel"}) +
            "expect edit\nanswer \"Yes\"\n" + methodRequests().pressDoIt() + "expect no-edit\n" +
            verifyAsked() + "\n" + requestRows(1) + "\n" +
            methodIs({"APP", kCustomers}, "btnCancel", "pushButton", kOrdersOk) +
            "\nexpect no-dialog\n",
        {});
}

TEST(MethodPage, EmptyButtonRemovesEveryRequest)
{
    // Two rows already in the table and a third still being typed must all go, so the count ends
    // at 0.
    PageFixture fixture;
    fixture.putRows(methodRequests().table, {{{"Target Form", "ALL"}}, {{"Source Form", "X"}}});
    fixture.runAndCheck(openPage + methodRequests().typed({"", "", "", ":APP:A", ""}) +
                            "press boxMethodReplace.btnEmpty\n" + requestRows(0) +
                            "\nexpect no-dialog\n",
                        {});
}

// The page sets no action title of its own: its stop boxes carry the last
// one a control loop started.
TEST(MethodPage, StopBoxNamesTheLastCatalogAction)
{
    // The catalog run ticks Aliases alone and leaves "Getting Aliases" as the action, which then
    // heads the box for the missing target form.
    PageFixture fixture;
    layOutSmallApp(fixture, {}, {}, true);
    fixture.runAndCheck(
        "open :PROJECT:CORV&APP\ncheck boxCatalog.btnAliasesGet\npress boxCatalog.btnDoIt\n"
        "menu \"Replace &Methods\"\n" +
            methodRequests().typed({orders, "btnOk", "pushButton", missing, "btnOk"}) +
            "answer \"Yes\"\n" + methodRequests().pressDoIt() + verifyAsked() +
            "\nexpect dialog stop \"Getting Aliases Canceled\" \"Couldn't load form :APP:NOSUCH.FSL\"\n"
            "expect no-dialog\n",
        {});
}

class MethodRequestLongerThanItsField : public ::testing::TestWithParam<LongValue<MethodRow>> {};

TEST_P(MethodRequestLongerThanItsField, IsRefusedAsTyped)
{
    checkLongValueRefused(methodRequests(), GetParam());
}

// Two texts are one character too long: the target form has 26 for 25 and the target object 33 for
// 32. The source form has 34 for 25.
const LongValue<MethodRow> longValues[] = {
    {"TargetForm", {orders, "btnOk", "pushButton", ":APP:CUSTOMERS.FSL.OLDCOPY", "btnCancel"},
     "the field holds at most 25"},
    {"SourceForm", {":APP:ORDERSFORTHEWHOLEYEAR2024.FSL", "btnCancel", "pushButton", "ALL", "btnCancel"},
     "the field holds at most 25"},
    {"TargetObject", {orders, "btnOk", "pushButton", "ALL", "#Page1.boxOrder.btnCancelTheOrder"},
     "the field holds at most 32"},
};
INSTANTIATE_TEST_SUITE_P(Fields, MethodRequestLongerThanItsField, ::testing::ValuesIn(longValues),
                         [](const auto &info) { return info.param.name; });

} // namespace

} // namespace corvane::test
