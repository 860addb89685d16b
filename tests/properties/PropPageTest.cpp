#include "fixture/PageFixture.h"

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

} // namespace

} // namespace corvane::test
