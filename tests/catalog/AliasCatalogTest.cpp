/*
 * Drives the cataloguing form through scripts that tick its buttons, press Do_it! and check the
 * resulting tables, dialogs and messages. The cases cover which aliases reach SYS$ALSS, how
 * entries typed in the exclusion table change that, and what the review step shows.
 * CatalogScript's single test runs each row against a freshly generated application with the
 * aliases APP01 and APP02, opening the form before the row's own text.
 */
#include "CatalogFixture.h"

#include <filesystem>

namespace corvane::test {

namespace {

// A row is a name, a script and, in the last one, a step that runs before the script. ${ALIASES}
// stands for the number of generated aliases, 2, and PROJECT is not among them. Excluding app02
// therefore leaves 1 record, and the case of the entry does not matter. The rows about failures
// also check the buttons: a step that finished is unticked, while the one that failed stays
// ticked. In the last row btnTblsGet stays ticked too and SYS$TBLS.DB must not exist, which shows
// that the later step was not reached.
const ScriptCase aliasCases[] = {
    {"EmptyExclusionTableLeavesOutOnlyProject",
     "check btnAliasesGet\n"
     "press boxCatalog.btnDoIt\n"
     "expect no-dialog\n"
     "expect value boxCatalog.fldCtlgMsg \"Finished processing this run.\"\n"
     "expect records :PROJECT:SYS$ALSS ${ALIASES}\n"
     "expect record :PROJECT:SYS$ALSS 1 \"DBName=APP01\"\n"
     "expect record :PROJECT:SYS$ALSS 2 \"DBName=APP02\"\n"},
    // The row typed last is still being edited when Do_it! is pressed.
    {"LowerCaseEntryTypedLastIsExcluded",
     "row SYS_EXCL \"Aliases to Exclude=app02\"\n"
     "expect edit\n"
     "check btnAliasesGet\n"
     "press boxCatalog.btnDoIt\n"
     "expect no-edit\n"
     "expect no-dialog\n"
     "expect records :PROJECT:PRJ$EXCL 1\n"
     "expect records :PROJECT:SYS$ALSS 1\n"
     "expect record :PROJECT:SYS$ALSS 1 \"DBName=APP01\"\n"},
    {"ProjectDoubledAndUnknownEntriesPassQuietly",
     "row SYS_EXCL \"Aliases to Exclude=project\"\n"
     "row SYS_EXCL \"Aliases to Exclude=App01\"\n"
     "row SYS_EXCL \"Aliases to Exclude=APP01\"\n"
     "row SYS_EXCL \"Aliases to Exclude=NOSUCHALIAS\"\n"
     "check btnAliasesGet\n"
     "press boxCatalog.btnDoIt\n"
     "expect no-dialog\n"
     "expect records :PROJECT:SYS$ALSS 1\n"
     "expect record :PROJECT:SYS$ALSS 1 \"DBName=APP02\"\n"},
    {"EmptyButtonClearsTheExclusions",
     "row SYS_EXCL \"Aliases to Exclude=APP02\"\n"
     "press boxCatalog.btnProperties\n"
     "expect no-edit\n"
     "expect records :PROJECT:PRJ$EXCL 0\n"
     "check btnAliasesGet\n"
     "press boxCatalog.btnDoIt\n"
     "expect no-dialog\n"
     "expect records :PROJECT:SYS$ALSS ${ALIASES}\n"},
    {"ReviewShowsTheCataloguedAliases",
     "row SYS_EXCL \"Aliases to Exclude=APP01\"\n"
     "check btnAliasesGet\n"
     "check btnAliasesReview\n"
     "press boxCatalog.btnDoIt\n"
     "expect arrayview \"Aliases Recorded for System\" APP02\n"
     "expect no-dialog\n"
     "expect unchecked btnAliasesReview\n"},
    {"ReviewWithoutCatalogueShowsStopThenInstruction",
     "check btnAliasesReview\n"
     "press boxCatalog.btnDoIt\n"
     "expect dialog stop \"Aliases Verification Canceled\" \"Couldn't open table :PROJECT:SYS$ALSS\"\n"
     "expect dialog info \"Instruction\" \"Use Components Catalog to create table.\"\n"
     "expect no-dialog\n"
     "expect checked btnAliasesReview\n"
     "expect value boxCatalog.fldCtlgMsg \"Aliases Verification\"\n"},
    {"ReviewOfEmptyCatalogueShowsStopThenInstruction",
     "row SYS_EXCL \"Aliases to Exclude=APP01\"\n"
     "row SYS_EXCL \"Aliases to Exclude=APP02\"\n"
     "check btnAliasesGet\n"
     "check btnAliasesReview\n"
     "press boxCatalog.btnDoIt\n"
     "expect dialog stop \"Aliases Verification Canceled\" \"Table :PROJECT:SYS$ALSS was found empty.\"\n"
     "expect dialog info \"Instruction\" \"Use Components Catalog to create table.\"\n"
     "expect no-dialog\n"
     "expect unchecked btnAliasesGet\n"
     "expect checked btnAliasesReview\n"},
    // A directory stands where the host would write the alias catalogue.
    {"AliasesThatCannotBeListedStopTheRun",
     "check btnAliasesGet\n"
     "check btnTblsGet\n"
     "press boxCatalog.btnDoIt\n"
     "expect dialog stop \"Getting Aliases Canceled\" \"Couldn't enumerate aliases.\"\n"
     "expect no-dialog\n"
     "expect checked btnAliasesGet\n"
     "expect checked btnTblsGet\n"
     "expect value boxCatalog.fldCtlgMsg \"Getting Aliases\"\n"
     "expect no-file project/SYS$TBLS.DB\n",
     [](CatalogFixture &f) { std::filesystem::create_directory(f.projectFile("SYS$ALSS.DB")); }},
};

// Each row becomes a test of its own, named by caseName, so one failing script does not hide the
// others.
INSTANTIATE_TEST_SUITE_P(Aliases, CatalogScript, ::testing::ValuesIn(aliasCases), caseName);

} // namespace

} // namespace corvane::test
