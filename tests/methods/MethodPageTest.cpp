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

// The page sets no action title of its own: its stop boxes carry the last
// one a control loop started.
TEST(MethodPage, StopBoxNamesTheLastCatalogAction)
{
    PageFixture fixture;
    layOutSmallApp(fixture, {}, {}, true);
    fixture.runAndCheck(
        "open :PROJECT:CORV&APP\ncheck boxCatalog.btnAliasesGet\npress boxCatalog.btnDoIt\n"
        "menu \"Replace &Methods\"\n" +
            typedRow("boxMethodReplace.PRJ_METH", {{"Source Form", ":APP:ORDERS.FSL"},
                                                   {"Source Object", "btnOk"},
                                                   {"Source Method", "pushButton"},
                                                   {"Target Form", ":APP:NOSUCH.FSL"},
                                                   {"Target Object", "btnOk"}}) +
            "\nanswer \"Yes\"\npress boxMethodReplace.btnDoIt\n" + verifyAsked() +
            "\nexpect dialog stop \"Getting Aliases Canceled\" \"Couldn't load form :APP:NOSUCH.FSL\"\n"
            "expect no-dialog\n",
        {});
}

struct LongValue {
    std::string name;
    Fields row;
    std::string limit;
};

class MethodRequestLongerThanItsField : public ::testing::TestWithParam<LongValue> {};

TEST_P(MethodRequestLongerThanItsField, IsRefusedAsTyped)
{
    PageFixture fixture;
    layOutSmallApp(fixture, {}, {}, true);
    fixture.checkRowRefused("Replace &Methods", "boxMethodReplace.PRJ_METH", GetParam().row,
                            GetParam().limit, "boxMethodReplace.btnDoIt",
                            {{"APP", kOrders}, {"APP", kCustomers}, {"APP", kInvoices}});
}

const LongValue longValues[] = {
    {"TargetForm",
     {{"Source Form", ":APP:ORDERS.FSL"}, {"Source Object", "btnOk"}, {"Source Method", "pushButton"},
      {"Target Form", ":APP:CUSTOMERS.FSL.OLDCOPY"}, {"Target Object", "btnCancel"}},
     "the field holds at most 25"},
    {"SourceForm",
     {{"Source Form", ":APP:ORDERSFORTHEWHOLEYEAR2024.FSL"}, {"Source Object", "btnCancel"},
      {"Source Method", "pushButton"}, {"Target Form", "ALL"}, {"Target Object", "btnCancel"}},
     "the field holds at most 25"},
    {"TargetObject",
     {{"Source Form", ":APP:ORDERS.FSL"}, {"Source Object", "btnOk"}, {"Source Method", "pushButton"},
      {"Target Form", "ALL"}, {"Target Object", "#Page1.boxOrder.btnCancelTheOrder"}},
     "the field holds at most 32"},
};
INSTANTIATE_TEST_SUITE_P(Fields, MethodRequestLongerThanItsField, ::testing::ValuesIn(longValues),
                         [](const auto &info) { return info.param.name; });

} // namespace

} // namespace corvane::test
