/*
 * Runs rename requests, one scenario to a test, and compares the forms and the Status of the
 * request rows afterwards with what the scenario expects. Three tables feed the same test body:
 * runs that rename something, runs that leave the forms alone, and runs in which something goes
 * wrong. Each scenario passes from its table through GetParam to runPropScenario, so the tables
 * hold the cases and the body holds no logic. Status tells whether a row was complete, not whether
 * its change succeeded: a refused rename still expects kAcknowledged.
 */
#include "PropScenario.h"

#include "fixture/SmallApp.h"

#include <gtest/gtest.h>

namespace corvane::test {

namespace {

// A request that succeeds, shared by several scenarios. The tables below copy it while they are
// initialised, and that runs from top to bottom within a file, so it has to stay above them.
const PropRow customersQtyToAmount = {customers, "fldQty", "Name", "fldAmount"};

// Empty on purpose: it only ties the parameter type to the suite name that the three
// instantiations share.
class PropChange : public ::testing::TestWithParam<PropScenario> {};

TEST_P(PropChange, Run)
{
    runPropScenario(GetParam());
}

const PropScenario mainPaths[] = {
    {.name = "RenameInOneForm",
     .rows = {{orders, "fldQty", "Name", "fldQuantity"}},
     .expectations = {statusIs(1, kAcknowledged), "expect names-left \"fldQty\" 1",
                      objectsAre(appOrders, {"#Page1.boxOrder.fldQuantity"})},
     .unchanged = {appCustomers, appInvoices},
     .absent = {{appOrders, "#Page1.boxOrder.fldQty"}}},
    {.name = "NameInAnyLetterCase",
     .rows = {{orders, "fldQty", "nAmE", "fldQuantity"}, {customers, "fldQty", "NAME", "fldCount"}},
     .expectations = {objectsAre(appOrders, {"#Page1.boxOrder.fldQuantity"}),
                      objectsAre(appCustomers, {"#Page1.fldCount"})}},
    {.name = "ObjectByPath",
     .rows = {{ambig, "#Page2.fldQty", "Name", "fldAmount"}},
     .expectations = {objectsAre(appAmbig, {"#Page1.fldQty", "#Page2.fldAmount"})},
     .forms = {kAmbig}},
    {.name = "NameUsedOutsideTheSiblingsIsFree",
     .rows = {{orders, "fldQty", "Name", "fldNote"}},
     .expectations = {objectsAre(appOrders, {"#Page1.boxOrder.fldNote", "#Page2.fldNote"})}},
    {.name = "AllInMixedCaseRenamesWhereverTheObjectIs",
     .rows = {{"aLl", "fldQty", "Name", "fldAmount"}},
     .expectations = {statusIs(1, kAcknowledged), "expect names-left \"fldQty\" 1",
                      objectsAre(appOrders, {"#Page1.boxOrder.fldAmount"}),
                      objectsAre(appCustomers, {"#Page1.fldAmount"})},
     .unchanged = {appInvoices},
     .absent = {{appOrders, "fldQty"}, {appCustomers, "fldQty"}}},
    {.name = "AllReachesAFormNamedLongerThanTheField",
     .rows = {{"ALL", "btnCancel", "Name", "btnStop"}},
     .expectations = {objectsAre({"APP", kLongName}, {"#Page1.btnStop"}),
                      objectsAre(appCustomers, {"#Page1.btnStop"})},
     .forms = {kCustomers, kLongName}},
    {.name = "TwoRenamesInOneFormInRowOrder",
     .rows = {{orders, "fldQty", "Name", "fldA"}, {orders, "fldA", "Name", "fldB"}},
     .expectations = {objectsAre(appOrders, {"#Page1.boxOrder.fldB"})},
     .absent = {{appOrders, "fldQty"}, {appOrders, "fldA"}}},
    {.name = "SecondRowOnTheSameObjectFindsItRenamed",
     .rows = {{orders, "fldQty", "Name", "fldA"}, {orders, "fldQty", "Name", "fldB"}},
     .expectations = {statusIs(2, kAcknowledged), objectsAre(appOrders, {"#Page1.boxOrder.fldA"})},
     .absent = {{appOrders, "fldB"}}},
    {.name = "MiddleRowIncomplete",
     .rows = {customersQtyToAmount, {orders, "fldQty", "Name", ""}, {orders, "btnOk", "Name", "btnAccept"}},
     .expectations = {statusIs(1, kAcknowledged), statusIs(2, kIgnored), statusIs(3, kAcknowledged),
                      objectsAre(appCustomers, {"#Page1.fldAmount"}),
                      objectsAre(appOrders, {"#Page1.boxOrder.fldQty", "#Page1.boxOrder.btnAccept"})}},
    {.name = "RowsPutIntoTheTableOutsideTheWindowGetANewStatus",
     .rows = {},
     .expectations = {statusIs(1, kAcknowledged), statusIs(2, kIgnored),
                      objectsAre(appCustomers, {"#Page1.fldAmount"})},
     .tableRows = {{customers, "fldQty", "Name", "fldAmount", kIgnored},
                   {orders, "", "Name", "fldX", kAcknowledged}}},
};
// The generator makes the scenario's name the last part of the test name, as in
// MainPaths/PropChange.Run/RenameInOneForm. GoogleTest accepts letters, digits and underscores
// there and needs each name to be unique within one instantiation, so a new scenario must keep to
// both.
INSTANTIATE_TEST_SUITE_P(MainPaths, PropChange, ::testing::ValuesIn(mainPaths),
                         [](const auto &info) { return info.param.name; });

// Two different reasons leave a form as it was. A complete row for a property other than Name is
// acknowledged but changes nothing. A row is ignored as soon as one of its four texts is empty,
// and EveryRowIncomplete leaves out each of them in turn, so all four rows expect kIgnored. An
// empty table must also stay empty after the run.
const PropScenario nothingChanged[] = {
    {.name = "EmptyRequestTable",
     .rows = {},
     .expectations = {"expect records :PROJECT:PRJ$PROP 0"},
     .unchanged = {appOrders, appCustomers, appInvoices}},
    {.name = "PropertyOtherThanName",
     .rows = {{orders, "fldQty", "Color", "Red"}, {"ALL", "btnOk", "Caption", "Yes"}},
     .expectations = {statusIs(1, kAcknowledged), statusIs(2, kAcknowledged)},
     .unchanged = {appOrders, appCustomers, appInvoices}},
    {.name = "EveryRowIncomplete",
     .rows = {{"", "fldQty", "Name", "fldA"},
              {orders, "", "Name", "fldA"},
              {orders, "fldQty", "", "fldA"},
              {orders, "fldQty", "Name", ""}},
     .expectations = {statusIs(1, kIgnored), statusIs(2, kIgnored), statusIs(3, kIgnored),
                      statusIs(4, kIgnored)},
     .unchanged = {appOrders, appCustomers, appInvoices}},
};
// The prefix keeps these tests apart from the other instantiations of the same suite, so it must
// differ from theirs.
INSTANTIATE_TEST_SUITE_P(NothingChanged, PropChange, ::testing::ValuesIn(nothingChanged),
                         [](const auto &info) { return info.param.name; });

// Each failure row is followed by a row that shows the run went on.
const PropScenario failures[] = {
    {.name = "NameWithABlankRefused",
     .rows = {{orders, "fldQty", "Name", "fld Qty"}, customersQtyToAmount},
     .expectations = {failuresShown("1 of 2 forms refused the change: \"fld Qty\" is not a valid object name"),
                      "expect names-left \"fldQty\" 1",
                      statusIs(1, kAcknowledged), objectsAre(appCustomers, {"#Page1.fldAmount"})},
     .unchanged = {appOrders}},
    {.name = "NameWithAPathSeparatorRefused",
     .rows = {{orders, "fldQty", "Name", "box.fldQty"}, customersQtyToAmount},
     .expectations = {objectsAre(appCustomers, {"#Page1.fldAmount"})},
     .unchanged = {appOrders}},
    {.name = "NameOfASiblingRefused",
     .rows = {{orders, "fldQty", "Name", "btnOk"}, customersQtyToAmount},
     .expectations = {objectsAre(appCustomers, {"#Page1.fldAmount"})},
     .unchanged = {appOrders}},
    {.name = "NameOfASiblingInOtherLetterCaseRefused",
     .rows = {{orders, "fldQty", "Name", "BTNOK"}, customersQtyToAmount},
     .expectations = {objectsAre(appCustomers, {"#Page1.fldAmount"})},
     .unchanged = {appOrders}},
    {.name = "ObjectMissing",
     .rows = {{invoices, "fldQty", "Name", "fldA"}, customersQtyToAmount},
     .expectations = {failuresShown(""), statusIs(1, kAcknowledged),
                      objectsAre(appCustomers, {"#Page1.fldAmount"})},
     .unchanged = {appInvoices}},
    {.name = "ObjectNameAmbiguous",
     .rows = {{ambig, "fldQty", "Name", "fldA"}, customersQtyToAmount},
     .expectations = {failuresShown("1 of 2 forms refused the change: the object name \"fldQty\" is "
                                    "ambiguous: #Page1.fldQty, #Page2.fldQty"),
                      objectsAre(appCustomers, {"#Page1.fldAmount"})},
     .unchanged = {appAmbig},
     .forms = {kCustomers, kAmbig}},
    {.name = "TargetFormMissing",
     .rows = {{missing, "fldQty", "Name", "fldA"}, customersQtyToAmount},
     .expectations = {statusIs(1, kAcknowledged), objectsAre(appCustomers, {"#Page1.fldAmount"})}},
    {.name = "TargetFormDamaged",
     .rows = {{damaged, "fldQty", "Name", "fldA"}, customersQtyToAmount},
     .expectations = {failuresShown("1 of 2 forms not loaded: line 6, column 19: not valid JSON: syntax "
                                    "error while parsing value - invalid string: missing closing quote"),
                      statusIs(1, kAcknowledged), objectsAre(appCustomers, {"#Page1.fldAmount"})},
     .unchanged = {appDamaged},
     .forms = {kCustomers, kDamaged}},
    {.name = "DamagedFormInTheListIsPassedOver",
     .rows = {{"ALL", "fldQty", "Name", "fldAmount"}},
     .expectations = {objectsAre(appCustomers, {"#Page1.fldAmount"}),
                      objectsAre(appOrders, {"#Page1.boxOrder.fldAmount"})},
     .unchanged = {appDamaged},
     .forms = {kOrders, kCustomers, kDamaged}},
    {.name = "FormsListNotLoadableAppliesNoRow",
     .rows = {{orders, "fldQty", "Name", "fldA"}, {"All", "btnOk", "Name", "btnAccept"}},
     .expectations = {stopShown("Couldn't find table :PROJECT:SYS$FRMS.DB Use catalog to create "
                                "the table."),
                      statusIs(1, kAcknowledged), statusIs(2, kAcknowledged)},
     .unchanged = {appOrders, appCustomers, appInvoices},
     .catalogued = false},
    {.name = "FormsListNotNeededWithoutAll",
     .rows = {{orders, "fldQty", "Name", "fldA"}},
     .expectations = {objectsAre(appOrders, {"#Page1.boxOrder.fldA"})},
     .catalogued = false},
};
// A failure stays with its own target. In NameWithABlankRefused two rows address two forms: orders
// refuses "fld Qty", customers still gets fldAmount, and the message counts 1 of 2. The forms list
// is the exception. When a row says ALL and the list cannot be loaded, nothing is applied, not
// even the row before it that names orders directly, although both rows have already been
// acknowledged. Without an ALL row the missing list does no harm, as FormsListNotNeededWithoutAll
// shows with the same catalogued = false.
INSTANTIATE_TEST_SUITE_P(Failures, PropChange, ::testing::ValuesIn(failures),
                         [](const auto &info) { return info.param.name; });

} // namespace

} // namespace corvane::test
