/*
 * Drives the property page by script: the hints it shows, the button that empties the request
 * table, and the refusal of texts too long for their fields. Each script opens the page first and
 * then presses or types as a user would, while PageFixture runs it and checks the expectation
 * lines in between.
 */
#include "PropScenario.h"

#include "fixture/PageFixture.h"
#include "fixture/PageScenario.h"
#include "fixture/SmallApp.h"

#include <gtest/gtest.h>

namespace corvane::test {

namespace {

const std::string defaultHint = "Enter data for desired property changes and then click Do_It!";
const std::string message = "boxObjPropChange.fldCtlgMsg";

const std::string openPage = propRequests().openPage();

// Ends the line itself, so that calls can be joined to the script without a separator.
std::string messageIs(const std::string &text)
{
    return "expect value " + message + " " + scriptArgument(text) + "\n";
}

// The message starts empty. The default hint first appears when a field is left, which is why it
// is expected after each leave and not after opening.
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
    // Both stored rows are incomplete, and a third request is typed below with a form only. The
    // button must remove them all, whatever they lack.
    fixture.putRows(propRequests().table, {{{"Target Form", "ALL"}}, {{"New Value", "X"}}});
    fixture.runAndCheck(openPage + propRequests().typed({":APP:A", "", "", ""}) +
                            "press boxObjPropChange.btnProperties\n"
                            "expect records :PROJECT:PRJ$PROP 0\nexpect no-dialog\n",
                        {});
}

class PropRequestLongerThanItsField : public ::testing::TestWithParam<LongValue<PropRow>> {};

TEST_P(PropRequestLongerThanItsField, IsRefusedAsTyped)
{
    checkLongValueRefused(propRequests(), GetParam());
}

// Each case is named after the field it overfills. The new value has 22 characters for a limit of
// 20, the form 34 for 31 and the object path 33 for 31.
const LongValue<PropRow> longValues[] = {
    {"NewValue", {customers, "btnCancel", "Name", "btnCancelTheWholeOrder"}, "the field holds at most 20"},
    {"TargetForm", {":APP:ORDERSFORTHEWHOLEYEAR2024.FSL", "btnCancel", "Name", "btnStop"},
     "the field holds at most 31"},
    {"TargetObject", {"ALL", "#Page1.boxOrder.btnCancelTheOrder", "Name", "btnStop"},
     "the field holds at most 31"},
};
INSTANTIATE_TEST_SUITE_P(Fields, PropRequestLongerThanItsField, ::testing::ValuesIn(longValues),
                         [](const auto &info) { return info.param.name; });

} // namespace

} // namespace corvane::test
