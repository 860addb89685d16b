#include "CatalogFixture.h"

#include "fixture/PageFixture.h"

#include "host/frontend/Reset.h"

#include <filesystem>

namespace corvane::test {

// The fixture's table of script cases is used by the other catalog tests.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CatalogScript);

namespace {

namespace fs = std::filesystem;

class CatalogReadOnly : public CatalogFixture {
protected:
    // The small application with its aliases and forms catalogued, every
    // table closed, for its files' modes to be changed.
    void catalogAliasesAndForms()
    {
        ASSERT_FALSE(writesIntoReadOnlyDirectories())
            << "this process still writes into read-only files; run it without cap_dac_override";
        generate(smallApp());
        runScript("open :PROJECT:CORV&APP\n"
                  "check btnAliasesGet\n"
                  "check btnFormsGet\n"
                  "press boxCatalog.btnDoIt\n"
                  "expect no-dialog\n");
        host::releaseIdleTables();
    }
};

// Runs without root's override of file permissions (see CMakeLists.txt).
// A catalogue that cannot be edited is reported for every form, and the
// action still counts as done: the run goes on with the next one.
TEST_F(CatalogReadOnly, CatalogueThatCannotBeEditedIsReportedPerFormAndTheRunGoesOn)
{
    ASSERT_FALSE(writesIntoReadOnlyDirectories())
        << "this process still writes into read-only files; run it without cap_dac_override";
    generate(smallApp());
    runScript("open :PROJECT:CORV&APP\n"
              "check btnAliasesGet\n"
              "check btnFormsGet\n"
              "check btnFrmsSrcGet\n"
              "press boxCatalog.btnDoIt\n"
              "expect no-dialog\n"
              "expect records :PROJECT:SYS$CODE ${METHODS}\n");
    // The file is opened afresh after the change of its mode.
    host::releaseIdleTables();
    fs::permissions(projectFile("SYS$CODE.DB"), fs::perms::owner_read | fs::perms::group_read);

    std::string script = "open :PROJECT:CORV&APP\n"
                         "check btnFrmsSrcUpdate\n"
                         "check btnObjsGet\n"
                         "press boxCatalog.btnDoIt\n";
    for (std::size_t i = 0; i < forms().size(); ++i)
        script += "expect dialog stop \"Updating Source Canceled\" "
                  "\"Couldn't edit table :PROJECT:SYS$CODE\"\n";
    script += "expect no-dialog\n"
              "expect unchecked btnFrmsSrcUpdate\n"
              "expect unchecked btnObjsGet\n"
              "expect value boxCatalog.fldCtlgMsg \"Finished processing this run.\"\n"
              "expect records :PROJECT:SYS$CODE ${METHODS}\n"
              "expect records :PROJECT:SYS$UIOS ${OBJECTS}\n"
              "expect no-file project/WRK$CODE.DB\n";
    runScript(script);
}

// A form catalogue that cannot be emptied stops the Get before any alias is
// listed, and stays as it was.
TEST_F(CatalogReadOnly, CatalogueThatCannotBeEmptiedStopsTheGet)
{
    ASSERT_NO_FATAL_FAILURE(catalogAliasesAndForms());
    fs::permissions(projectFile("SYS$FRMS.DB"), fs::perms::owner_read | fs::perms::group_read);
    const std::string before = fileBytes(projectFile("SYS$FRMS.DB"));

    runScript("open :PROJECT:CORV&APP\n"
              "check btnFormsGet\n"
              "check btnFormsReview\n"
              "press boxCatalog.btnDoIt\n"
              "expect dialog stop \"Getting Forms Canceled\" "
              "\"Couldn't empty table :PROJECT:SYS$FRMS\"\n"
              "expect no-dialog\n"
              "expect checked btnFormsGet\n"
              "expect checked btnFormsReview\n"
              "expect records :PROJECT:SYS$FRMS ${FORMS}\n"
              "expect no-file project/WRK$FRMS.DB\n");
    EXPECT_EQ(fileBytes(projectFile("SYS$FRMS.DB")), before);
}

// A catalogue that cannot be made in a read-only project: the system says
// it cannot find the table, and the host why.
TEST_F(CatalogReadOnly, CatalogueThatCannotBeMadeIsReportedWithTheHostsReason)
{
    ASSERT_NO_FATAL_FAILURE(catalogAliasesAndForms());
    fs::permissions(projectFile(""), fs::perms::owner_read | fs::perms::owner_exec);

    runScript("open :PROJECT:CORV&APP\n"
              "check btnFrmsSrcGet\n"
              "press boxCatalog.btnDoIt\n"
              "expect dialog stop \"Getting Source Canceled\" "
              "\"Couldn't find table :PROJECT:SYS$CODE\"\n"
              "expect no-dialog\n"
              "expect failures \"" + projectFile("SYS$CODE.DB") +
              ": cannot create the table: Permission denied\"\n"
              "expect checked btnFrmsSrcGet\n");
    fs::permissions(projectFile(""), fs::perms::owner_all);
}

} // namespace

} // namespace corvane::test
