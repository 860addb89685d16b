/*
 * Runs replacements on forms that the process may not overwrite and checks that those forms stay
 * whole. An unsaved target is counted in a message at the end while the other targets are still
 * done, but a source in a read-only directory stops the run.
 */
#include "MethodScenario.h"

#include "fixture/SmallApp.h"

#include <gtest/gtest.h>

namespace corvane::test {

namespace {

const AliasFile roCustomers = {"RO", kCustomers};
const AliasFile roInvoices = {"RO", kInvoices};
const AliasFile roOrders = {"RO", kOrders};

// Run without root's override of file permissions (see CMakeLists.txt).
class MethodReplaceReadOnly : public ::testing::TestWithParam<MethodScenario> {};

TEST_P(MethodReplaceReadOnly, Run)
{
    // A process that overrides permissions would save these forms and make the cases fail for the
    // wrong reason, so the test stops before the scenario.
    ASSERT_FALSE(writesIntoReadOnlyDirectories())
        << "this process writes into read-only directories; run it without cap_dac_override";
    runMethodScenario(GetParam());
}

// In the first case :RO:CUSTOMERS.FSL fails for both rows but counts once. The 4 are the two forms
// in APP and the two in RO.
const MethodScenario readOnly[] = {
    {.name = "TargetsStayWholeAndTheRunGoesOn",
     .rows = {{":APP:ORDERS.FSL", "btnOk", "pushButton", "ALL", "btnCancel"},
              {":APP:ORDERS.FSL", "fldQty", "newValue", ":RO:CUSTOMERS.FSL", "fldQty"}},
     .expectations = {verifyAsked(), methodIs(appCustomers, "btnCancel", "pushButton", kOrdersOk),
                      failuresShown("1 of 4 forms not saved: Permission denied")},
     .unchanged = {roCustomers, roInvoices},
     .forms = {kOrders, kCustomers},
     .roForms = {kCustomers, kInvoices}},
    {.name = "SourceThatCannotBeSavedEndsTheRun",
     .rows = {{":RO:ORDERS.FSL", "btnOk", "pushButton", ":APP:CUSTOMERS.FSL", "btnCancel"}},
     .expectations = {verifyAsked(),
                      stopShown("Couldn't get method's code for form :RO:ORDERS.FSL")},
     .unchanged = {roOrders, appCustomers},
     .roForms = {kOrders}},
    // The directory can be written, the form cannot: it is not replaced.
    {.name = "ReadOnlyFormInAWritableDirectoryIsNotReplaced",
     .rows = {{":APP:ORDERS.FSL", "btnOk", "pushButton", "ALL", "btnOk"}},
     .expectations = {verifyAsked(), methodIs(appOrders, "btnOk", "pushButton", kOrdersOk),
                      failuresShown("1 of 3 forms not saved: the file is read-only")},
     .unchanged = {appCustomers},
     .readOnlyFiles = {kCustomers}},
};
INSTANTIATE_TEST_SUITE_P(Directory, MethodReplaceReadOnly, ::testing::ValuesIn(readOnly),
                         [](const auto &info) { return info.param.name; });

} // namespace

} // namespace corvane::test
