#include "CatalogFixture.h"

namespace corvane::test {

namespace {

class Interlock : public CatalogFixture, public ::testing::WithParamInterface<ScriptCase> {};

// The field turns red, shows why, turns gray again, and only then is the
// box unchecked.
TEST_P(Interlock, Script)
{
    generate(smallApp());
    runScript("open :PROJECT:CORV&APP\n" + GetParam().script, true);
    const std::string second = GetParam().name.find("GetThenUpdate") != std::string::npos ? "Update" : "Get";
    EXPECT_TRUE(inOrder(m_result.transcript,
                        {"boxCatalog.fldCtlgMsg Red",
                         "boxCatalog.fldCtlgMsg \"Don't check update when get has been checked.\"",
                         "boxCatalog.fldCtlgMsg Gray", second + " \"False\""}))
        << m_result.transcript;
}

// The Get/Update interlock of each row, whichever box is checked second.
struct InterlockRow {
    std::string name;
    std::string getBox;
    std::string updateBox;
};
const InterlockRow interlockRows[] = {
    {"Tables", "btnTblsGet", "btnTblsUpdate"},
    {"Forms", "btnFormsGet", "btnFormsUpdate"},
    {"Code", "btnFrmsSrcGet", "btnFrmsSrcUpdate"},
    {"UIObjects", "btnObjsGet", "btnObjsUpdate"},
};

std::vector<ScriptCase> interlockCases()
{
    std::vector<ScriptCase> cases;
    for (const InterlockRow &row : interlockRows) {
        for (bool getFirst : {true, false}) {
            const std::string &first = getFirst ? row.getBox : row.updateBox;
            const std::string &second = getFirst ? row.updateBox : row.getBox;
            cases.push_back(
                {row.name + (getFirst ? "GetThenUpdate" : "UpdateThenGet"),
                 "check " + first + "\n"
                 "check " + second + "\n"
                 "expect unchecked " + second + "\n"
                 "expect checked " + first + "\n"
                 "expect value boxCatalog.fldCtlgMsg \"Don't check update when get has been checked.\"\n"
                 "expect color boxCatalog.fldCtlgMsg Gray\n"
                 // Unchecking and checking again is refused again.
                 "uncheck " + first + "\n"
                 "expect value boxCatalog.fldCtlgMsg \"Don't check update when get has been checked.\"\n"
                 "check " + second + "\n"
                 "expect checked " + second + "\n"
                 "expect no-dialog\n"});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(CatalogPage, Interlock, ::testing::ValuesIn(interlockCases()), caseName);

const ScriptCase pageCases[] = {
    {"OpenShowsInstruction",
     "expect value boxCatalog.fldCtlgMsg \"Check desired actions and then click the Do_It! button.\"\n"
     "expect unchecked btnAliasesGet\n"
     "expect unchecked btnObjsReview\n"},
    {"ReviewBesideGetOrUpdateIsAllowed",
     "check btnAliasesGet\n"
     "check btnAliasesReview\n"
     "check btnTblsGet\n"
     "check btnTblsReview\n"
     "check btnFormsUpdate\n"
     "check btnFormsReview\n"
     "expect checked btnAliasesGet\n"
     "expect checked btnAliasesReview\n"
     "expect checked btnTblsGet\n"
     "expect checked btnTblsReview\n"
     "expect checked btnFormsUpdate\n"
     "expect checked btnFormsReview\n"
     "expect value boxCatalog.fldCtlgMsg \"Check desired actions and then click the Do_It! button.\"\n"},
    {"DoItWithNothingCheckedFinishesAtOnce",
     "press boxCatalog.btnDoIt\n"
     "expect value boxCatalog.fldCtlgMsg \"Finished processing this run.\"\n"
     "expect no-dialog\n"
     "expect no-file project/SYS$ALSS.DB\n"},
    // Boxes checked out of order run in the loop's order: row by row, Get
    // before Review; each Get rebuilds the table its row's Review then shows.
    {"RunsCheckedActionsInOrder",
     "check btnObjsReview\n"
     "check btnFrmsSrcReview\n"
     "check btnFormsReview\n"
     "check btnTblsReview\n"
     "check btnAliasesReview\n"
     "check btnObjsGet\n"
     "check btnFrmsSrcGet\n"
     "check btnFormsGet\n"
     "check btnTblsGet\n"
     "check btnAliasesGet\n"
     "press boxCatalog.btnDoIt\n"
     "expect arrayview \"Aliases Recorded for System\" APP01 APP02\n"
     "expect tableview :PROJECT:SYS$TBLS\n"
     "expect tableview :PROJECT:SYS$FRMS\n"
     "expect tableview :PROJECT:SYS$CODE\n"
     "expect tableview :PROJECT:SYS$UIOS\n"
     "expect no-dialog\n"
     "expect value boxCatalog.fldCtlgMsg \"Finished processing this run.\"\n"
     "expect unchecked btnAliasesGet\n"
     "expect unchecked btnAliasesReview\n"
     "expect unchecked btnTblsGet\n"
     "expect unchecked btnTblsReview\n"
     "expect unchecked btnFormsGet\n"
     "expect unchecked btnFormsReview\n"
     "expect unchecked btnFrmsSrcGet\n"
     "expect unchecked btnFrmsSrcReview\n"
     "expect unchecked btnObjsGet\n"
     "expect unchecked btnObjsReview\n"
     "expect records :PROJECT:SYS$TBLS ${TABLES}\n"
     "expect records :PROJECT:SYS$FRMS ${FORMS}\n"
     "expect records :PROJECT:SYS$CODE ${METHODS}\n"
     "expect records :PROJECT:SYS$UIOS ${OBJECTS}\n"
     "expect no-file project/WRK$TBLS.DB\n"
     "expect no-file project/WRK$FRMS.DB\n"
     "expect no-file project/WRK$CODE.DB\n"
     "expect no-file project/WRK$UIOS.DB\n"},
    // A failure stops the run: the actions before it are unchecked, the
    // failed one and every later one stay checked, the field keeps its
    // title; the next press starts again at the failed action.
    {"FailureStopsTheRunAndTheNextRunResumes",
     "check btnAliasesGet\n"
     "check btnTblsReview\n"
     "check btnFormsGet\n"
     "press boxCatalog.btnDoIt\n"
     "expect dialog stop \"Reviewing Tables Canceled\" \"Couldn't find table :PROJECT:SYS$TBLS. Use Components Catalog to create it.\"\n"
     "expect unchecked btnAliasesGet\n"
     "expect checked btnTblsReview\n"
     "expect checked btnFormsGet\n"
     "expect value boxCatalog.fldCtlgMsg \"Reviewing Tables\"\n"
     "expect no-file project/SYS$FRMS.DB\n"
     "check btnTblsGet\n"
     "press boxCatalog.btnDoIt\n"
     "expect tableview :PROJECT:SYS$TBLS\n"
     "expect no-dialog\n"
     "expect value boxCatalog.fldCtlgMsg \"Finished processing this run.\"\n"
     "expect records :PROJECT:SYS$TBLS ${TABLES}\n"
     "expect records :PROJECT:SYS$FRMS ${FORMS}\n"},
    // Getting Aliases clears the aliases list's flag, so that Getting Tables
    // in the same run lists the tables of the aliases just catalogued.
    {"GettingAliasesReloadsTheAliasesList",
     "check btnAliasesGet\n"
     "check btnTblsGet\n"
     "press boxCatalog.btnDoIt\n"
     "expect records :PROJECT:SYS$TBLS ${TABLES}\n"
     "row SYS_EXCL \"Aliases to Exclude=app02\"\n"
     "check btnAliasesGet\n"
     "check btnTblsGet\n"
     "press boxCatalog.btnDoIt\n"
     "expect no-dialog\n"
     "expect records :PROJECT:SYS$ALSS 1\n"
     "expect records :PROJECT:SYS$TBLS ${TABLES_APP01}\n"
     "expect record :PROJECT:SYS$TBLS 1 \"DBName=:APP01:\"\n"},
    // Getting Forms clears the forms list's flag, so that Getting Source in
    // the same run covers the forms just catalogued.
    {"GettingFormsReloadsTheFormsList",
     "check btnAliasesGet\n"
     "check btnFormsGet\n"
     "check btnFrmsSrcGet\n"
     "press boxCatalog.btnDoIt\n"
     "expect records :PROJECT:SYS$CODE ${METHODS}\n"
     "row SYS_EXCL \"Aliases to Exclude=APP02\"\n"
     "check btnAliasesGet\n"
     "check btnFormsGet\n"
     "check btnFrmsSrcGet\n"
     "press boxCatalog.btnDoIt\n"
     "expect no-dialog\n"
     "expect records :PROJECT:SYS$FRMS ${FORMS_APP01}\n"
     "expect records :PROJECT:SYS$CODE ${METHODS_APP01}\n"},
};

INSTANTIATE_TEST_SUITE_P(Run, CatalogScript, ::testing::ValuesIn(pageCases), caseName);

} // namespace

} // namespace corvane::test
