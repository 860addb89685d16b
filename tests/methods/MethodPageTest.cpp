#include "MethodScenario.h"

#include "fixture/PageFixture.h"
#include "fixture/SmallApp.h"

#include <gtest/gtest.h>

namespace corvane::test {

namespace {

const std::string defaultHint = "Enter data for methods you want replaced and then click Do_It!";

const std::string openPage = "open :PROJECT:CORV&APP\nmenu \"Replace &Methods\"\n";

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

TEST(MethodPage, DoItPostsTheRowBeingTyped)
{
    PageFixture fixture;
    layOutSmallApp(fixture, {}, {}, true);
    fixture.runAndCheck(
        openPage +
            typedRow("boxMethodReplace.PRJ_METH", {{"Source Form", ":APP:ORDERS.FSL"},
                                                   {"Source Object", "btnOk"},
                                                   {"Source Method", "pushButton"},
                                                   {"Target Form", ":APP:CUSTOMERS.FSL"},
                                                   {"Target Object", "btnCancel"}}) +
            "\nexpect edit\nanswer \"Yes\"\npress boxMethodReplace.btnDoIt\nexpect no-edit\n" +
            verifyAsked() + "\n" + requestRows(1) + "\n" +
            methodIs({"APP", kCustomers}, "btnCancel", "pushButton", kOrdersOk) +
            "\nexpect no-dialog\n",
        {});
}

TEST(MethodPage, EmptyButtonRemovesEveryRequest)
{
    PageFixture fixture;
    fixture.putRows(":PROJECT:PRJ$METH", {{{"Target Form", "ALL"}}, {{"Source Form", "X"}}});
    fixture.runAndCheck(openPage +
                            typedRow("boxMethodReplace.PRJ_METH", {{"Target Form", ":APP:A"}}) +
                            "\npress boxMethodReplace.btnEmpty\n" + requestRows(0) +
                            "\nexpect no-dialog\n",
                        {});
}

} // namespace

} // namespace corvane::test
