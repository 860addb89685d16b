#include "fixture/PageFixture.h"
#include "fixture/SmallApp.h"

#include <gtest/gtest.h>

namespace corvane::test {

namespace {

const std::string defaultHint = "Enter data for desired property changes and then click Do_It!";
const std::string message = "boxObjPropChange.fldCtlgMsg";

const std::string openPage = "open :PROJECT:CORV&APP\nmenu \"Modify &Properties\"\n";

std::string messageIs(const std::string &text)
{
    return "expect value " + message + " " + scriptArgument(text) + "\n";
}

TEST(PropPage, HintsFollowTargetFormAndTargetProperty)
{
    PageFixture fixture;
    fixture.runAndCheck(openPage + messageIs("") +
                            "enter boxObjPropChange.PRJ_PROP.Target_Form\n" +
                            messageIs("Enter 'ALL' to have property change made in every form.") +
                            "leave boxObjPropChange.PRJ_PROP.Target_Form\n" + messageIs(defaultHint) +
                            "enter boxObjPropChange.PRJ_PROP.Target_Property\n" +
                            messageIs("Only valid property at this time is 'Name'") +
                            "leave boxObjPropChange.PRJ_PROP.Target_Property\n" +
                            messageIs(defaultHint) + "expect no-dialog\n",
                        {});
}

TEST(PropPage, EmptyButtonRemovesEveryRequest)
{
    PageFixture fixture;
    fixture.putRows(":PROJECT:PRJ$PROP", {{{"Target Form", "ALL"}}, {{"New Value", "X"}}});
    fixture.runAndCheck(openPage +
                            typedRow("boxObjPropChange.PRJ_PROP", {{"Target Form", ":APP:A"}}) +
                            "\npress boxObjPropChange.btnProperties\n"
                            "expect records :PROJECT:PRJ$PROP 0\nexpect no-dialog\n",
                        {});
}

struct LongValue {
    std::string name;
    Fields row;
    std::string limit;
};

class PropRequestLongerThanItsField : public ::testing::TestWithParam<LongValue> {};

TEST_P(PropRequestLongerThanItsField, IsRefusedAsTyped)
{
    PageFixture fixture;
    layOutSmallApp(fixture, {}, {}, true);
    fixture.checkRowRefused("Modify &Properties", "boxObjPropChange.PRJ_PROP", GetParam().row,
                            GetParam().limit, "boxObjPropChange.btnDoIt",
                            {{"APP", kOrders}, {"APP", kCustomers}, {"APP", kInvoices}});
}

const LongValue longValues[] = {
    {"NewValue",
     {{"Target Form", ":APP:CUSTOMERS.FSL"}, {"Target Object", "btnCancel"},
      {"Target Property", "Name"}, {"New Value", "btnCancelTheWholeOrder"}},
     "the field holds at most 20"},
    {"TargetForm",
     {{"Target Form", ":APP:ORDERSFORTHEWHOLEYEAR2024.FSL"}, {"Target Object", "btnCancel"},
      {"Target Property", "Name"}, {"New Value", "btnStop"}},
     "the field holds at most 31"},
    {"TargetObject",
     {{"Target Form", "ALL"}, {"Target Object", "#Page1.boxOrder.btnCancelTheOrder"},
      {"Target Property", "Name"}, {"New Value", "btnStop"}},
     "the field holds at most 31"},
};
INSTANTIATE_TEST_SUITE_P(Fields, PropRequestLongerThanItsField, ::testing::ValuesIn(longValues),
                         [](const auto &info) { return info.param.name; });

} // namespace

} // namespace corvane::test
