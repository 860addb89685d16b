/*
 * Checks what a replacement run does to the forms, from lists of scenarios that share one test
 * body. A scenario holds the request rows, the dialogs and method texts expected afterwards, and
 * the files that must keep their contents; the shared runner plays it on the page. The first list
 * covers runs that copy, the second runs that change nothing, and the third failures. Together
 * they fix which forms ALL reaches and which failures end a run rather than skip a target.
 */
#include "MethodScenario.h"

#include "fixture/SmallApp.h"

#include <gtest/gtest.h>

namespace corvane::test {

namespace {

// In CUSTOMERS, btnCancel starts without a pushButton method, so finding the text of ORDERS there
// proves that this row was carried out.
const MethodRow okToCustomersCancel = {orders, "btnOk", "pushButton", customers, "btnCancel"};
// Serves as the marker after a failing row: newValue of fldQty in CUSTOMERS is empty at first and
// holds kOrdersQty only if the run got this far.
const MethodRow qtyToCustomersQty = {orders, "fldQty", "newValue", customers, "fldQty"};

class MethodReplace : public ::testing::TestWithParam<MethodScenario> {};

TEST_P(MethodReplace, Run)
{
    runMethodScenario(GetParam());
}

// ALL passes over the source only when the listed name is spelled as in the row. With
// :APP:ORDERS.FSL as source, ORDERS stays unchanged; with :app:orders.fsl or :APP:ORDERS it
// becomes a target too, and its btnCancel receives the text of its own btnOk. A row that names its
// source as its single target changes nothing, even though btnCancel exists there. INVOICES has no
// btnCancel and so stays unchanged under ALL.
const MethodScenario mainPaths[] = {
    {.name = "OneTargetTakesTheTextByteForByte",
     .rows = {{orders, "btnOk", "pushButton", customers, "btnOk"}},
     .expectations = {verifyAsked(), methodIs(appCustomers, "btnOk", "pushButton", kOrdersOk),
                      "expect value boxMethodReplace.fldCtlgMsg "
                      "\"Enter data for methods you want replaced and then click Do_It!\""},
     .unchanged = {appOrders, appInvoices}},
    {.name = "TargetWithoutTheMethodReceivesIt",
     .rows = {okToCustomersCancel},
     .expectations = {verifyAsked(),
                      methodIs(appCustomers, "btnCancel", "pushButton", kOrdersOk),
                      methodIs(appCustomers, "btnOk", "pushButton", kCustomersOk)},
     .unchanged = {appOrders, appInvoices}},
    {.name = "TargetObjectByPath",
     .rows = {{ambig, "#Page2.btnOk", "pushButton", customers, "#Page1.btnCancel"}},
     .expectations = {verifyAsked(),
                      methodIs(appCustomers, "btnCancel", "pushButton", kAmbigSecond)},
     .forms = {kCustomers, kAmbig}},
    {.name = "AllInMixedCaseReachesEveryListedFormButTheSource",
     .rows = {{orders, "btnOk", "pushButton", "aLl", "btnCancel"}},
     .expectations = {verifyAsked(),
                      methodIs(appCustomers, "btnCancel", "pushButton", kOrdersOk),
                      methodIs(appLongName, "btnCancel", "pushButton", kOrdersOk)},
     .unchanged = {appOrders, appInvoices},
     .forms = {kOrders, kCustomers, kInvoices, kLongName}},
    {.name = "AllInLowerCase",
     .rows = {{orders, "fldQty", "newValue", "all", "fldQty"}},
     .expectations = {verifyAsked(), methodIs(appCustomers, "fldQty", "newValue", kOrdersQty)},
     .unchanged = {appOrders, appInvoices}},
    {.name = "SourceInOtherLetterCaseIsAlsoATarget",
     .rows = {{":app:orders.fsl", "btnOk", "pushButton", "ALL", "btnCancel"}},
     .expectations = {verifyAsked(), methodIs(appOrders, "btnCancel", "pushButton", kOrdersOk),
                      methodIs(appCustomers, "btnCancel", "pushButton", kOrdersOk)}},
    {.name = "SourceInOtherPathFormIsAlsoATarget",
     .rows = {{":APP:ORDERS", "btnOk", "pushButton", "ALL", "btnCancel"}},
     .expectations = {verifyAsked(), methodIs(appOrders, "btnCancel", "pushButton", kOrdersOk),
                      methodIs(appCustomers, "btnCancel", "pushButton", kOrdersOk)}},
    {.name = "OneFormRowOnItsOwnSourceChangesNothing",
     .rows = {{orders, "btnOk", "pushButton", orders, "btnCancel"}},
     .expectations = {verifyAsked()},
     .unchanged = {appOrders, appCustomers, appInvoices}},
    {.name = "LaterRowOnTheSameTargetWins",
     .rows = {okToCustomersCancel, {ambig, "#Page1.btnOk", "pushButton", customers, "btnCancel"}},
     .expectations = {verifyAsked(),
                      methodIs(appCustomers, "btnCancel", "pushButton", kAmbigFirst)},
     .forms = {kOrders, kCustomers, kAmbig}},
    {.name = "RowPutIntoTheTableOutsideTheWindow",
     .rows = {},
     .expectations = {verifyAsked(),
                      methodIs(appCustomers, "btnCancel", "pushButton", kOrdersOk)},
     .tableRows = {okToCustomersCancel}},
    {.name = "RowsStayAfterTheRun",
     .rows = {okToCustomersCancel, qtyToCustomersQty},
     .expectations = {verifyAsked(), requestRows(2),
                      "expect record :PROJECT:PRJ$METH 2 \"Target Object=fldQty\""}},
};
INSTANTIATE_TEST_SUITE_P(MainPaths, MethodReplace, ::testing::ValuesIn(mainPaths),
                         [](const auto &info) { return info.param.name; });

// An empty table brings no question, hence the empty answer. Incomplete rows still count as
// requests: the five rows each lack a different field, the question is asked, and all five remain
// in the table untouched. ALL is a keyword only as the whole text, so ALLX is loaded as a form
// name and fails under that name.
const MethodScenario nothingDone[] = {
    {.name = "EmptyRequestTableAsksNothing",
     .rows = {},
     .expectations = {},
     .unchanged = {appOrders, appCustomers, appInvoices},
     .answer = ""},
    {.name = "IncompleteRowsPassSilently",
     .rows = {{"", "btnOk", "pushButton", customers, "btnCancel"},
              {orders, "", "pushButton", customers, "btnCancel"},
              {orders, "btnOk", "", customers, "btnCancel"},
              {orders, "btnOk", "pushButton", "", "btnCancel"},
              {orders, "btnOk", "pushButton", customers, ""}},
     .expectations = {verifyAsked(), requestRows(5)},
     .unchanged = {appOrders, appCustomers, appInvoices}},
    {.name = "AnswerNo",
     .rows = {okToCustomersCancel},
     .expectations = {verifyAsked()},
     .unchanged = {appOrders, appCustomers, appInvoices},
     .answer = "No"},
    {.name = "AnswerCancel",
     .rows = {okToCustomersCancel},
     .expectations = {verifyAsked()},
     .unchanged = {appOrders, appCustomers, appInvoices},
     .answer = "Cancel"},
    {.name = "TextBeginningWithAllIsAFormName",
     .rows = {{orders, "btnOk", "pushButton", "ALLX", "btnCancel"}},
     .expectations = {verifyAsked(), stopShown("Couldn't load form ALLX")},
     .unchanged = {appOrders, appCustomers, appInvoices}},
};
// The kind of box does not tell whether a run goes on. A source form that cannot be loaded gives a
// problem box and ends the run, a target form with the same message gives a stop box and is
// skipped, and a source object that is not found gives a stop box and ends the run.
INSTANTIATE_TEST_SUITE_P(NothingDone, MethodReplace, ::testing::ValuesIn(nothingDone),
                         [](const auto &info) { return info.param.name; });

// Each failure row is followed by a row that shows whether the run went on.
const MethodScenario failures[] = {
    {.name = "SourceFormMissingEndsTheRun",
     .rows = {okToCustomersCancel, {missing, "btnOk", "pushButton", customers, "btnOk"},
              qtyToCustomersQty},
     .expectations = {verifyAsked(), problemShown("Couldn't load form " + missing),
                      methodIs(appCustomers, "btnCancel", "pushButton", kOrdersOk),
                      methodIs(appCustomers, "btnOk", "pushButton", kCustomersOk),
                      methodIs(appCustomers, "fldQty", "newValue", ""), requestRows(3)}},
    {.name = "SourceFormDamagedEndsTheRun",
     .rows = {{damaged, "btnOk", "pushButton", customers, "btnOk"}, qtyToCustomersQty},
     .expectations = {verifyAsked(), problemShown("Couldn't load form " + damaged)},
     .unchanged = {appDamaged, appCustomers},
     .forms = {kOrders, kCustomers, kDamaged}},
    {.name = "SourceObjectMissingEndsTheRun",
     .rows = {{orders, "btnNone", "pushButton", customers, "btnOk"}, qtyToCustomersQty},
     .expectations = {verifyAsked(),
                      stopShown("Couldn't get method's code for form " + orders)},
     .unchanged = {appOrders, appCustomers}},
    {.name = "SourceObjectAmbiguousEndsTheRun",
     .rows = {{ambig, "btnOk", "pushButton", customers, "btnOk"}, qtyToCustomersQty},
     .expectations = {verifyAsked(), stopShown("Couldn't get method's code for form " + ambig)},
     .unchanged = {appAmbig, appCustomers},
     .forms = {kOrders, kCustomers, kAmbig}},
    {.name = "SourceMethodMissingEndsTheRun",
     .rows = {{orders, "btnOk", "mouseClick", customers, "btnOk"}, qtyToCustomersQty},
     .expectations = {verifyAsked(), problemShown("Method is empty. Check it's content.")},
     .unchanged = {appOrders, appCustomers}},
    {.name = "SourceMethodEmptyEndsTheRun",
     .rows = {{orders, "btnCancel", "arrive", customers, "btnOk"}, qtyToCustomersQty},
     .expectations = {verifyAsked(), problemShown("Method is empty. Check it's content.")},
     .unchanged = {appOrders, appCustomers}},
    {.name = "TargetFormMissingIsSkipped",
     .rows = {{orders, "btnOk", "pushButton", missing, "btnOk"}, qtyToCustomersQty},
     .expectations = {verifyAsked(), stopShown("Couldn't load form " + missing),
                      methodIs(appCustomers, "fldQty", "newValue", kOrdersQty)}},
    {.name = "TargetFormDamagedIsSkippedAndKept",
     .rows = {{orders, "btnOk", "pushButton", "ALL", "btnCancel"}},
     .expectations = {verifyAsked(), stopShown("Couldn't load form " + damaged),
                      methodIs(appCustomers, "btnCancel", "pushButton", kOrdersOk)},
     .unchanged = {appDamaged, appOrders},
     .forms = {kOrders, kCustomers, kDamaged}},
    {.name = "TargetObjectMissingIsSkippedSilently",
     .rows = {{orders, "btnOk", "pushButton", invoices, "btnOk"}, qtyToCustomersQty},
     .expectations = {verifyAsked(), methodIs(appCustomers, "fldQty", "newValue", kOrdersQty)},
     .unchanged = {appInvoices}},
    {.name = "TargetObjectAmbiguousIsSkippedSilently",
     .rows = {{orders, "btnOk", "pushButton", ambig, "btnOk"}, qtyToCustomersQty},
     .expectations = {verifyAsked(), methodIs(appCustomers, "fldQty", "newValue", kOrdersQty)},
     .unchanged = {appAmbig},
     .forms = {kOrders, kCustomers, kAmbig}},
    {.name = "FormsListNotLoadableEndsTheRunBeforeItsTargets",
     .rows = {okToCustomersCancel, {orders, "btnOk", "pushButton", "ALL", "btnOk"},
              qtyToCustomersQty},
     .expectations = {verifyAsked(),
                      stopShown("Couldn't find table :PROJECT:SYS$FRMS.DB Use catalog to create "
                                "the table."),
                      methodIs(appCustomers, "btnCancel", "pushButton", kOrdersOk),
                      methodIs(appCustomers, "btnOk", "pushButton", kCustomersOk),
                      methodIs(appCustomers, "fldQty", "newValue", "")},
     .catalogued = false},
};
// Work done before a failure is kept. In the first case row 1 fills btnCancel, row 2 fails on its
// source, and row 3 is not reached, so btnOk keeps its own text, fldQty stays empty and all 3 rows
// remain. The forms list is needed only for ALL: without a catalog the single-form row still
// succeeds and the ALL row ends the run. A missing source method and an empty one give the same
// message.
INSTANTIATE_TEST_SUITE_P(Failures, MethodReplace, ::testing::ValuesIn(failures),
                         [](const auto &info) { return info.param.name; });

} // namespace

} // namespace corvane::test
