#include "MethodScenario.h"

#include "fixture/SmallApp.h"

#include <gtest/gtest.h>

namespace corvane::test {

namespace {

// The alias APP on a small disk, full when the run begins (see CMakeLists.txt).
class MethodReplaceFullDisk : public ::testing::TestWithParam<MethodScenario> {};

TEST_P(MethodReplaceFullDisk, Run)
{
    runMethodScenario(GetParam());
}

// The system passes over a target whose save fails; the host says at the
// run's end that none was saved, and why, and every form is left whole.
const MethodScenario fullDisk[] = {
    {.name = "NoTargetSavedIsSaidOnceAtTheEnd",
     .rows = {{":SRC:ORDERS.FSL", "btnOk", "pushButton", "ALL", "btnOk"}},
     .expectations = {verifyAsked(), methodIs(appCustomers, "btnOk", "pushButton", kCustomersOk),
                      failuresShown("2 of 4 forms not saved: No space left on device")},
     .unchanged = {appOrders, appCustomers, appInvoices},
     .srcForms = {kOrders},
     .fullDisk = true},
};
INSTANTIATE_TEST_SUITE_P(Disk, MethodReplaceFullDisk, ::testing::ValuesIn(fullDisk),
                         [](const auto &info) { return info.param.name; });

} // namespace

} // namespace corvane::test
