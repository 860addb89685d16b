/*
 * Checks that forms in a read-only directory keep their bytes when a rename is requested, and that
 * a writable form is still changed afterwards.
 */
#include "PropScenario.h"

#include "fixture/SmallApp.h"

#include <gtest/gtest.h>

namespace corvane::test {

namespace {

// Run without root's override of file permissions (see CMakeLists.txt).
TEST(PropChangeReadOnly, FormsStayWholeAndTheRunGoesOn)
{
    // A process that may write there anyway would rename the forms, and the result would say
    // nothing about failed writes.
    ASSERT_FALSE(writesIntoReadOnlyDirectories())
        << "this process writes into read-only directories; run it without cap_dac_override";
    // Row 1 fails on the read-only orders form. Row 2 must still rename btnOk in the writable
    // customers form.
    runPropScenario({.name = "ReadOnly",
                     .rows = {{":RO:ORDERS.FSL", "fldQty", "Name", "fldA"},
                              {"ALL", "btnOk", "Name", "btnAccept"}},
                     .expectations = {statusIs(1, kAcknowledged), statusIs(2, kAcknowledged),
                                      objectsAre({"APP", kCustomers}, {"#Page1.btnAccept"})},
                     .unchanged = {{"RO", kOrders}, {"RO", kInvoices}},
                     .forms = {kCustomers},
                     .roForms = {kOrders, kInvoices}});
}

} // namespace

} // namespace corvane::test
