#include "fixture/PageFixture.h"
#include "fixture/SmallApp.h"

#include "RecordingDesktop.h"

#include "catalog/BoxCatalog.h"
#include "properties/BoxObjPropChange.h"
#include "workspace/MainForm.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace corvane::test {

namespace {

using Shown = corvane::testing::RecordingDesktop::Shown;

// The box's routine called directly, as Do_It! calls propChange.
struct PropBox {
    corvane::testing::RecordingDesktop desktop;
    MainForm mainForm{host::Form()};
    BoxCatalog boxCatalog{mainForm};
    BoxObjPropChange box{mainForm, boxCatalog};
};

struct PropResult {
    std::string name;
    std::vector<Fields> rows;
    bool catalogued;
    bool result;
    std::vector<Shown> shown;
};

void PrintTo(const PropResult &row, std::ostream *out)
{
    *out << row.name;
}

class PropChangeResult : public ::testing::TestWithParam<PropResult> {};

TEST_P(PropChangeResult, AnswersAsTheRunWent)
{
    PageFixture fixture;
    layOutSmallApp(fixture, {}, {}, GetParam().catalogued);
    fixture.putRows(":PROJECT:PRJ$PROP", GetParam().rows);
    PropBox page;
    EXPECT_EQ(page.box.propChange(), GetParam().result);
    EXPECT_EQ(page.desktop.shown, GetParam().shown);
}

const Fields rename = {{"Target Form", ":APP:ORDERS.FSL"}, {"Target Object", "fldQty"},
                       {"Target Property", "Name"}, {"New Value", "fldA"}};
const Fields renameAll = {{"Target Form", "ALL"}, {"Target Object", "fldQty"},
                          {"Target Property", "Name"}, {"New Value", "fldA"}};
const Fields incomplete = {{"Target Form", ":APP:ORDERS.FSL"}};
const Fields missingForm = {{"Target Form", ":APP:NOSUCH.FSL"}, {"Target Object", "fldQty"},
                            {"Target Property", "Name"}, {"New Value", "fldA"}};

const PropResult results[] = {
    {"NoRows", {}, true, false, {}},
    {"OnlyIgnoredRows", {incomplete}, true, true, {}},
    {"Applied", {rename}, true, true, {}},
    {"TargetsThatFail", {missingForm}, true, true, {}},
    {"FormsListNotNeeded", {rename}, false, true, {}},
    {"FormsListNotLoadable",
     {renameAll},
     false,
     false,
     {{"stop", "Current Operation Canceled",
       "Couldn't find table :PROJECT:SYS$FRMS.DB Use catalog to create the table."}}},
};
INSTANTIATE_TEST_SUITE_P(Runs, PropChangeResult, ::testing::ValuesIn(results),
                         [](const auto &info) { return info.param.name; });

TEST(PropRoutines, RequestTableThatCannotBeOpenedIsReported)
{
    PageFixture fixture;
    std::filesystem::remove(fixture.aliasDirectory("PROJECT") + "/PRJ$PROP.DB");
    PropBox page;
    EXPECT_FALSE(page.box.propChange());
    EXPECT_EQ(page.desktop.shown,
              std::vector<Shown>({{"stop", "Current Operation Canceled",
                                   "Couldn't open pointer to :PROJECT:PRJ$PROP"}}));
}

} // namespace

} // namespace corvane::test
