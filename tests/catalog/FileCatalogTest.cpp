/*
 * Drives the catalogue's alias, table and form actions through scripts and checks the dialogs,
 * check boxes, messages and records they leave. The script cases go through CatalogScript, most of
 * them with just a script, some with a function that first bends the fixture's files or aliases.
 * The two tests at the end call the fixture themselves, because they compare whole listings or raw
 * bytes, which a record count can't show. SYS$ALSS feeds the other listings, so cases that list
 * tables or forms get the aliases first, unless its absence is the point.
 */
#include "CatalogFixture.h"

#include "host/Aliases.h"
#include "host/HostError.h"

#include <filesystem>
#include <set>

namespace corvane::test {

namespace {

// The check boxes show how far a run came: an action that finishes clears its box, one that stops
// leaves it checked. With both aliases excluded, btnAliasesGet ends unchecked and btnTblsGet
// checked. For the same reason a script that presses btnDoIt again has to check its box again
// first.
const ScriptCase fileCases[] = {
    {"UpdatingFormsTwiceRefreshesInsteadOfDoubling",
     "check btnAliasesGet\n"
     "check btnFormsGet\n"
     "press boxCatalog.btnDoIt\n"
     "check btnFormsUpdate\n"
     "press boxCatalog.btnDoIt\n"
     "check btnFormsUpdate\n"
     "press boxCatalog.btnDoIt\n"
     "expect no-dialog\n"
     "expect records :PROJECT:SYS$FRMS ${FORMS}\n"
     "expect no-file project/WRK$FRMS.DB\n"},
    {"UpdatingTablesCreatesAMissingCatalogue",
     "check btnAliasesGet\n"
     "check btnTblsUpdate\n"
     "press boxCatalog.btnDoIt\n"
     "expect no-dialog\n"
     "expect records :PROJECT:SYS$TBLS ${TABLES}\n"},
    {"VanishedAliasDirectoryIsPassedOver",
     "check btnAliasesGet\n"
     "check btnFormsGet\n"
     "press boxCatalog.btnDoIt\n"
     "expect no-dialog\n"
     "expect value boxCatalog.fldCtlgMsg \"Finished processing this run.\"\n"
     "expect records :PROJECT:SYS$FRMS ${FORMS_APP01}\n"
     "expect no-file project/WRK$FRMS.DB\n",
     [](CatalogFixture &f) { std::filesystem::remove_all(f.m_app.aliases[1].directory); }},
    // The first alias listed has no table files: the catalogue is created
    // from its empty listing and the other aliases' tables are added.
    {"AliasWithoutMatchingFilesAddsNothing",
     "check btnAliasesGet\n"
     "check btnTblsGet\n"
     "press boxCatalog.btnDoIt\n"
     "expect no-dialog\n"
     "expect records :PROJECT:SYS$ALSS 3\n"
     "expect record :PROJECT:SYS$ALSS 1 \"DBName=AAEMPTY\"\n"
     "expect records :PROJECT:SYS$TBLS ${TABLES}\n",
     [](CatalogFixture &f) {
         // The directory must exist: this case is about an empty listing, not about a vanished
         // directory as above.
         const std::string empty = f.m_dir.file("empty");
         std::filesystem::create_directories(empty);
         // The name sorts ahead of APP01, which makes this alias record 1 and the one whose
         // listing creates the catalogue.
         f.m_extraAliases["AAEMPTY"] = empty;
     }},
    {"GettingFormsWithoutAliasCatalogueStops",
     "check btnFormsGet\n"
     "check btnFrmsSrcGet\n"
     "press boxCatalog.btnDoIt\n"
     "expect dialog stop \"Getting Forms Canceled\" \"Couldn't find table :PROJECT:SYS$ALSS.DB Use catalog to create the table.\"\n"
     "expect no-dialog\n"
     "expect checked btnFormsGet\n"
     "expect checked btnFrmsSrcGet\n"
     "expect no-file project/SYS$FRMS.DB\n"},
    {"GettingTablesWithEmptyAliasCatalogueStops",
     "row SYS_EXCL \"Aliases to Exclude=APP01\"\n"
     "row SYS_EXCL \"Aliases to Exclude=APP02\"\n"
     "check btnAliasesGet\n"
     "check btnTblsGet\n"
     "press boxCatalog.btnDoIt\n"
     "expect dialog stop \"Getting Tables Canceled\" \"Table :PROJECT:SYS$ALSS was found empty.\"\n"
     "expect no-dialog\n"
     "expect unchecked btnAliasesGet\n"
     "expect checked btnTblsGet\n"
     "expect value boxCatalog.fldCtlgMsg \"Getting Tables\"\n"},
    // SYS$FRMS of another table's layout takes none of the listed files: each
    // alias is reported, and the action still counts as done.
    {"RecordsThatCannotBeAddedAreReportedAndTheRunGoesOn",
     "check btnAliasesGet\n"
     "check btnFormsUpdate\n"
     "check btnFormsReview\n"
     "press boxCatalog.btnDoIt\n"
     "expect dialog stop \"Updating Forms Canceled\" \"Couldn't add data from :PROJECT:WRK$FRMS to :PROJECT:SYS$FRMS\"\n"
     "expect dialog stop \"Updating Forms Canceled\" \"Couldn't add data from :PROJECT:WRK$FRMS to :PROJECT:SYS$FRMS\"\n"
     "expect tableview :PROJECT:SYS$FRMS\n"
     "expect no-dialog\n"
     "expect unchecked btnFormsUpdate\n"
     "expect unchecked btnFormsReview\n"
     "expect value boxCatalog.fldCtlgMsg \"Finished processing this run.\"\n"
     "expect records :PROJECT:SYS$FRMS 5\n"
     "expect no-file project/WRK$FRMS.DB\n",
     [](CatalogFixture &f) {
         // copy_file refuses an existing target, so SYS$FRMS.DB must not have been made yet. The 5
         // records the script expects at the end are those that came with this copy.
         std::filesystem::copy_file(f.projectFile("TIP$BOOK.DB"), f.projectFile("SYS$FRMS.DB"));
     }},
    {"ReviewOfMissingFormsCatalogueStops",
     "check btnFormsReview\n"
     "press boxCatalog.btnDoIt\n"
     "expect dialog stop \"Reviewing Forms Canceled\" \"Couldn't find table :PROJECT:SYS$FRMS. Use Components Catalog to create it.\"\n"
     "expect no-dialog\n"},
};

// The prefix keeps these cases apart from the ones other files instantiate for the same
// CatalogScript suite.
INSTANTIATE_TEST_SUITE_P(Files, CatalogScript, ::testing::ValuesIn(fileCases), caseName);

using FileCatalogRecords = CatalogFixture;

// The first pass creates the catalogue by copying the first alias's listing
// and then adds that same listing: every file is still there once.
TEST_F(FileCatalogRecords, FirstPassHoldsEveryFileOnce)
{
    generate(smallApp());
    catalogueFiles();

    // Multisets, because a file added twice must make the comparison fail; a plain set would hide
    // the second copy.
    std::multiset<std::string> expectedTables, expectedForms;
    for (const samplegen::SampleAlias &alias : m_app.aliases) {
        for (const std::string &table : alias.tables)
            expectedTables.insert(":" + alias.name + ":" + table);
        for (const std::string &form : alias.forms)
            expectedForms.insert(":" + alias.name + ":" + form);
    }
    std::multiset<std::string> tables, forms;
    // DBName holds the alias with its colons here, so ":APP01:" and a file name join into the same
    // form as the expected entries. In SYS$ALSS the name stands bare, as in "DBName=AAEMPTY".
    for (const auto &record : records("SYS$TBLS"))
        tables.insert(record.at("DBName") + record.at("TableName"));
    for (const auto &record : records("SYS$FRMS"))
        forms.insert(record.at("DBName") + record.at("TableName"));
    EXPECT_EQ(tables, expectedTables);
    // The delivered .FDL copy and README.TXT are no forms; lower-case .fsl
    // names are.
    EXPECT_EQ(forms, expectedForms);
}

TEST_F(FileCatalogRecords, JunkCatalogueIsReportedAndLeftAsItWas)
{
    generate(smallApp());
    const std::string junk = "this is no table\n";
    // Written before the run, so that the action finds a file in the catalogue's place and fails
    // on opening it rather than on finding it missing.
    writeBytes(projectFile("SYS$FRMS.DB"), junk);
    runScript("open :PROJECT:CORV&APP\n"
              "check btnAliasesGet\n"
              "check btnFormsGet\n"
              "press boxCatalog.btnDoIt\n"
              "expect dialog stop \"Getting Forms Canceled\" \"Couldn't open pointer for table :PROJECT:SYS$FRMS\"\n"
              "expect no-dialog\n"
              "expect checked btnFormsGet\n");
    // Compares bytes, since a file that is no table has no records to read; a catalogue created
    // anew over it would show here.
    EXPECT_EQ(fileBytes(projectFile("SYS$FRMS.DB")), junk);
}

} // namespace

} // namespace corvane::test
