/*
 * Runs the corvane program as a user would and checks exit status, both output streams and what is
 * left on disk. The tests separate three outcomes: 0 for work done or already in place, 1 for a
 * run that started but was declined, stopped or not fully carried out, and 2 for a command refused
 * before it changes anything. Two parameterized suites cover the refusals, one for malformed
 * command lines and one for well-formed ones naming unusable things; the remaining tests cover
 * successful and partial runs. Tests build their own CommandFixture, so they do not depend on each
 * other's forms or tables.
 */
#include "CommandFixture.h"

#include "host/Forms.h"
#include "host/Tables.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <filesystem>
#include <fstream>

namespace corvane::test {

namespace {

using Words = std::vector<std::string>;

// Reads a method's text from the saved form. A form that does not load yields "(not loaded)",
// which shows up in the failed comparison, where an empty string could be taken for an empty
// method.
std::string methodOf(const std::string &form, const std::string &object, const std::string &method)
{
    host::Form loaded;
    if (!loaded.load(form))
        return "(not loaded)";
    const std::string text = loaded.object(object).methodGet(method);
    loaded.close();
    return text;
}

// Asks for the object and takes an exception as the answer no. A form that cannot be loaded gives
// false as well, so false alone does not prove that the form was read.
bool hasObject(const std::string &form, const std::string &object)
{
    host::Form loaded;
    if (!loaded.load(form))
        return false;
    bool found = true;
    try {
        loaded.object(object);
    } catch (const std::exception &) {
        found = false;
    }
    // Reached whether or not the object was found, since the exception is caught above; the form
    // is closed in both cases.
    loaded.close();
    return found;
}

// --- The program and its subcommands -----------------------------------------

TEST(Program, HelpListsEverySubcommandALineEach)
{
    CommandFixture fixture;
    const ProgramResult help = fixture.corvane({"--help"});
    EXPECT_EQ(help.status, 0) << help.err;
    // The newline, two spaces and trailing space tie the match to the start of a help line, so a
    // command mentioned in the middle of a description does not count.
    for (const char *command : {"run", "install", "catalog", "replace-method", "rename", "grep"})
        EXPECT_NE(help.out.find("\n  " + std::string(command) + " "), std::string::npos) << command;
    const ProgramResult version = fixture.corvane({"--version"});
    EXPECT_EQ(version.status, 0);
    // CORVANE_VERSION has to be a string literal macro, as it is joined to its neighbours at
    // compile time. The whole output is compared, so an extra line fails the test.
    EXPECT_EQ(version.out, "corvane " CORVANE_VERSION "\n");
}

TEST(Program, EachSubcommandHasItsHelp)
{
    CommandFixture fixture;
    for (const char *command : {"run", "install", "catalog", "replace-method", "rename", "grep"}) {
        const ProgramResult help = fixture.corvane({command, "--help"});
        EXPECT_EQ(help.status, 0) << command;
        EXPECT_NE(help.out.find("Usage: corvane " + std::string(command)), std::string::npos) << help.out;
    }
}

struct Misuse {
    // Becomes the last part of the test's name, so it must be unique within the suite and made of
    // letters, digits or underscores.
    const char *name;
    Words args;
    const char *said;  // in the error line
    const char *usage; // of the subcommand meant
};

// GoogleTest finds this by argument lookup and prints the case name in its messages instead of the
// raw bytes of the struct.
void PrintTo(const Misuse &misuse, std::ostream *os)
{
    *os << misuse.name;
}

class ProgramMisuse : public ::testing::TestWithParam<Misuse> { };

// Nothing runs: the error, the usage of the subcommand meant, status 2.
TEST_P(ProgramMisuse, PrintsTheUsageOfItsSubcommandAndExits2)
{
    CommandFixture fixture;
    // Gives the closing comparison something to lose: with empty request tables, a run that
    // cleared them would go unnoticed.
    fixture.putUserRows();
    const auto before = CommandFixture::requestRows();
    const ProgramResult result = fixture.corvane(GetParam().args);
    EXPECT_EQ(result.status, 2) << result.err;
    // The [OPTIONS] right after the name tells the usages apart: "Usage: corvane [OPTIONS]" is not
    // found in the usage of "corvane rename".
    EXPECT_NE(result.err.find("Usage: " + std::string(GetParam().usage) + " [OPTIONS]"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find(GetParam().said), std::string::npos) << result.err;
    // Errors and usage belong on the error stream, so a caller that reads standard output gets
    // nothing to misread.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(CommandFixture::requestRows(), before);
}

// The expected usage follows the subcommand that was meant, even where the fault lies elsewhere: a
// bad --alias ahead of catalog still shows catalog's usage, and --script without a file shows that
// of run. The lambda at the end turns the case name into the test name.
INSTANTIATE_TEST_SUITE_P(
    Words, ProgramMisuse,
    ::testing::Values(
        Misuse{"UnknownOption", {"--frobnicate"}, "--frobnicate", "corvane"},
        Misuse{"StrayWord", {"frobnicate"}, "frobnicate", "corvane"},
        Misuse{"AliasWithoutDirectory", {"--alias", "APP", "catalog"}, "NAME=DIR", "corvane catalog"},
        Misuse{"RunWithoutScript", {"run"}, "SCRIPT is required", "corvane run"},
        Misuse{"ScriptWithoutFile", {"--script"}, "SCRIPT is required", "corvane run"},
        Misuse{"InstallTwoDirectories", {"install", "a", "b"}, "b", "corvane install"},
        Misuse{"CatalogUnknownOption", {"catalog", "--tablez"}, "--tablez", "corvane catalog"},
        Misuse{"CatalogReviewAsJson", {"catalog", "--review", "--json"}, "excludes", "corvane catalog"},
        Misuse{"ReplaceWithoutTarget", {"replace-method", "--from", ":APP:ORDERS.FSL", "--object", "btnOk",
                                        "--method", "pushButton"}, "--to is required", "corvane replace-method"},
        Misuse{"ReplaceStrayWord", {"replace-method", "--from", ":APP:ORDERS.FSL", "--object", "btnOk",
                                    "--method", "pushButton", "--to", "ALL", "now"}, "now", "corvane replace-method"},
        Misuse{"RenameWithoutName", {"rename", "--form", "ALL", "--object", "btnOk"}, "--name is required", "corvane rename"},
        Misuse{"RenameOptionWithoutValue", {"rename", "--form", "ALL", "--object", "btnOk", "--name"},
               "--name", "corvane rename"}),
    [](const auto &info) { return std::string(info.param.name); });

// --- What is found wrong before anything runs ---------------------------------

struct Refusal {
    const char *name;
    Words args;
    // No usage field as in Misuse: these command lines parse correctly, and the error concerns
    // what they name.
    const char *said; // in the one-line error
};

void PrintTo(const Refusal &refusal, std::ostream *os)
{
    *os << refusal.name;
}

class CommandRefusal : public ::testing::TestWithParam<Refusal> { };

// Compares the request tables and the bytes of the four forms before and after, so even a form
// saved again with different bytes would be caught.
TEST_P(CommandRefusal, NamesTheThingChangesNothingAndExits2)
{
    CommandFixture fixture;
    fixture.putUserRows();
    const auto rows = CommandFixture::requestRows();
    const std::vector<AliasFile> forms = {appOrders, appCustomers, appInvoices, appAmbig};
    // Runs parallel to forms: bytes[i] is the content of forms[i] before the command.
    std::vector<std::string> bytes;
    for (const AliasFile &form : forms)
        bytes.push_back(fixture.bytes(form));

    const ProgramResult result = fixture.corvane(GetParam().args);
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_NE(result.err.find(GetParam().said), std::string::npos) << result.err;
    // Exactly one newline means a one-line error with no usage text after it, which sets a refusal
    // apart from a misuse.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_EQ(CommandFixture::requestRows(), rows);
    for (std::size_t i = 0; i < forms.size(); ++i)
        EXPECT_EQ(fixture.bytes(forms[i]), bytes[i]) << forms[i].text();
    EXPECT_FALSE(std::filesystem::exists(fixture.aliasDirectory("PROJECT") + "/PRJ$METH.aside.DB"));
}

// Complete except for the target, which the cases add through with(); on its own it would be
// refused for lack of --to.
const Words replaceOk = {"replace-method", "--from", orders, "--object", "btnOk", "--method", "pushButton"};
// Takes the first list by value, so the shared replaceOk is left as it is and can be extended
// again by the next case.
Words with(Words words, const Words &more)
{
    words.insert(words.end(), more.begin(), more.end());
    return words;
}

// Several cases sit just past a limit or well over it: 21 letters for New Value, which holds 20,
// and a 34-character form name for Target Form, which holds 25. Others differ only in the form
// they name: btnOk is found in ORDERS, is ambiguous in AMBIG and is absent from INVOICES. Names
// that are not valid are refused for ALL just as for a single form.
INSTANTIATE_TEST_SUITE_P(
    Input, CommandRefusal,
    ::testing::Values(
        Refusal{"CatalogExcludesUnknownAlias", {"catalog", "--exclude", "NOSUCH"}, "unknown alias NOSUCH"},
        Refusal{"CatalogExclusionTooLong", {"catalog", "--exclude", "PROJECT", "--exclude",
                                            std::string(26, 'A')}, "Aliases to Exclude"},
        Refusal{"ReplaceFromUnknownAlias", {"replace-method", "--from", ":NOSUCH:A.FSL", "--object", "btnOk",
                                            "--method", "pushButton", "--to", "ALL"}, "unknown alias NOSUCH"},
        Refusal{"ReplaceFromMissingForm", {"replace-method", "--from", missing, "--object", "btnOk",
                                           "--method", "pushButton", "--to", "ALL"}, ":APP:NOSUCH.FSL"},
        Refusal{"ReplaceFromObjectNotThere", {"replace-method", "--from", orders, "--object", "btnNone",
                                              "--method", "pushButton", "--to", "ALL"}, "btnNone"},
        Refusal{"ReplaceFromObjectAmbiguous", {"replace-method", "--from", ambig, "--object", "btnOk",
                                               "--method", "pushButton", "--to", "ALL"}, "ambiguous"},
        Refusal{"ReplaceMethodNotThere", {"replace-method", "--from", orders, "--object", "btnOk",
                                          "--method", "depart", "--to", "ALL"}, "no method depart"},
        Refusal{"ReplaceIntoMissingForm", with(replaceOk, {"--to", missing}), ":APP:NOSUCH.FSL"},
        Refusal{"ReplaceIntoObjectNotThere", with(replaceOk, {"--to", invoices}), "btnOk"},
        Refusal{"ReplaceTargetObjectTooLong", with(replaceOk, {"--to", "ALL", "--to-object", std::string(33, 'b')}),
                "--to-object"},
        Refusal{"ReplaceTargetFormTooLong", with(replaceOk, {"--to", ":APP:ORDERSFORTHEWHOLEYEAR2024.FSL"}),
                "the field Target Form of :PROJECT:PRJ$METH holds 25"},
        Refusal{"RenameInvalidName", {"rename", "--form", orders, "--object", "btnOk", "--name", "9lives"},
                "not a valid object name"},
        Refusal{"RenameInvalidNameInAll", {"rename", "--form", "ALL", "--object", "btnOk", "--name", "btn Ok"},
                "not a valid object name"},
        Refusal{"RenameNameTaken", {"rename", "--form", orders, "--object", "btnOk", "--name", "fldQty"},
                "already taken"},
        Refusal{"RenameObjectNotThere", {"rename", "--form", orders, "--object", "btnNone", "--name", "btnX"},
                "btnNone"},
        Refusal{"RenameObjectAmbiguous", {"rename", "--form", ambig, "--object", "btnOk", "--name", "btnX"},
                "ambiguous"},
        Refusal{"RenameFormNotThere", {"rename", "--form", missing, "--object", "btnOk", "--name", "btnX"},
                ":APP:NOSUCH.FSL"},
        Refusal{"RenameNewNameTooLong", {"rename", "--form", "ALL", "--object", "btnOk", "--name",
                                         std::string(21, 'b')}, "the field New Value of :PROJECT:PRJ$PROP holds 20"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CommandRefusal, MissingProjectIsNamed)
{
    CommandFixture fixture;
    const std::string empty = fixture.root() + "/no-aliases.ini";
    // The stream is a temporary, closed at the end of the statement, so the file exists on disk
    // before the program starts. It is present but defines no alias.
    std::ofstream(empty) << "";
    ::setenv("CORVANE_ALIASES", empty.c_str(), 1);
    // One command line for each of the three subcommands, complete otherwise, so the undefined
    // alias is the reason they are refused.
    for (const Words &args : {Words{"catalog"}, with(replaceOk, {"--to", "ALL"}),
                              Words{"rename", "--form", "ALL", "--object", "btnOk", "--name", "btnX"}}) {
        const ProgramResult result = fixture.corvane(args);
        EXPECT_EQ(result.status, 2) << args.front();
        EXPECT_NE(result.err.find("the alias PROJECT is not defined"), std::string::npos) << result.err;
    }
}

TEST(CommandRefusal, AllWithoutFormsListIsNamed)
{
    CommandFixture fixture;
    // ALL needs the forms list, and this takes it away after the fixture has catalogued it. The
    // error is expected to name the command that builds it again.
    std::filesystem::remove(fixture.aliasDirectory("PROJECT") + "/SYS$FRMS.DB");
    // --yes rules out a declined question as the cause of the failure.
    const ProgramResult result = fixture.corvane(with(replaceOk, {"--to", "ALL", "--yes"}));
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_NE(result.err.find("corvane catalog --forms"), std::string::npos) << result.err;
}

// --- Runs ------------------------------------------------------------------------

TEST(ReplaceMethodCommand, CopiesTheMethodWithYesAndKeepsTheUsersRows)
{
    CommandFixture fixture;
    fixture.putUserRows();
    const auto rows = CommandFixture::requestRows();
    const ProgramResult result = fixture.corvane(with(replaceOk, {"--to", customers, "--yes"}));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(methodOf(customers, "btnOk", "pushButton"), kOrdersOk);
    // The question is reported on the error stream even though --yes answers it, so the log shows
    // what was agreed to.
    EXPECT_NE(result.err.find("question \"Verify\""), std::string::npos) << result.err;
    // The run leaves the user's own request rows as they were, Status included.
    EXPECT_EQ(CommandFixture::requestRows(), rows);
    // Again: the form holds it already.
    EXPECT_EQ(fixture.corvane(with(replaceOk, {"--to", customers, "--yes"})).status, 0);
}

// A declined question exits 1 rather than 2: the command was acceptable and had begun, but the
// answer stopped it. The form's bytes show that nothing was written before the question.
TEST(ReplaceMethodCommand, WithoutYesDeclinesTheQuestionChangesNothingAndExits1)
{
    CommandFixture fixture;
    const std::string before = fixture.bytes(appCustomers);
    const ProgramResult result = fixture.corvane(with(replaceOk, {"--to", customers}));
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(result.err.find("declined the question \"Verify\""), std::string::npos) << result.err;
    EXPECT_EQ(fixture.bytes(appCustomers), before);
}

// Naming a single form that lacks the object is refused with 2, as in ReplaceIntoObjectNotThere.
// With ALL the forms are gone through first, and finding the object in none of them gives 1.
TEST(ReplaceMethodCommand, AllWithTheTargetObjectInNoFormExits1)
{
    CommandFixture fixture;
    const ProgramResult result =
        fixture.corvane(with(replaceOk, {"--to", "ALL", "--to-object", "btnNowhere", "--yes", "--json"}));
    EXPECT_EQ(result.status, 1) << result.err;
    // Parsing the whole of standard output also proves that nothing but the JSON document was
    // printed there.
    const nlohmann::json summary = nlohmann::json::parse(result.out);
    EXPECT_EQ(summary["exit"], 1);
    EXPECT_EQ(summary["forms"]["changed"], 0);
    // Four forms are laid out and ORDERS is the source, which leaves three others to pass over.
    // The lower bound does not settle whether the source is counted too.
    EXPECT_GE(summary["forms"]["passed_over"], 3);
}

TEST(ReplaceMethodCommand, JsonSummaryHasItsShape)
{
    CommandFixture fixture;
    const ProgramResult result = fixture.corvane(with(replaceOk, {"--to", "ALL", "--yes", "--json"}));
    EXPECT_EQ(result.status, 0) << result.err;
    const nlohmann::json summary = nlohmann::json::parse(result.out);
    EXPECT_EQ(summary["action"], "replace-method");
    for (const char *key : {"seen", "changed", "passed_over", "failed"})
        EXPECT_TRUE(summary["forms"][key].is_number_integer()) << key;
    EXPECT_EQ(summary["forms"]["changed"], 1); // CUSTOMERS; AMBIG is ambiguous, INVOICES lacks it
    EXPECT_TRUE(summary["failures"].is_array());
    // ASSERT stops the test here if the count is wrong, because the next lines read element 0.
    ASSERT_EQ(summary["boxes"].size(), 1u);
    EXPECT_EQ(summary["boxes"][0]["title"], "Verify");
    EXPECT_TRUE(summary["boxes"][0]["text"].is_string());
    EXPECT_TRUE(summary["seconds"].is_number());
    EXPECT_EQ(summary["exit"], 0);
}

TEST(RenameCommand, RenamesInOneFormAndAgainIsNothingToDo)
{
    CommandFixture fixture;
    fixture.putUserRows();
    const auto rows = CommandFixture::requestRows();
    const ProgramResult result = fixture.corvane({"rename", "--form", orders, "--object", "btnOk", "--name", "btnSave"});
    EXPECT_EQ(result.status, 0) << result.err;
    // The request named the object as plain btnOk; the result is looked up through its container,
    // which shows that the button was renamed in place inside boxOrder.
    EXPECT_TRUE(hasObject(orders, "boxOrder.btnSave"));
    EXPECT_EQ(CommandFixture::requestRows(), rows);
    // By now btnOk is gone and btnSave is there, so the repeated request counts as done and exits
    // 0, whereas the unknown btnNone in RenameObjectNotThere exits 2.
    EXPECT_EQ(fixture.corvane({"rename", "--form", orders, "--object", "btnOk", "--name", "btnSave"}).status, 0);
}

TEST(RenameCommand, AllRenamesEveryFormHavingItAndNowhereExits1)
{
    CommandFixture fixture;
    const Words rename = {"rename", "--form", "ALL", "--object", "fldQty", "--name", "fldAmount", "--json"};
    const ProgramResult result = fixture.corvane(rename);
    EXPECT_EQ(result.status, 1) << result.err; // AMBIG's fldQty is ambiguous: refused
    // The refusal in AMBIG turns the status to 1 but does not hold back the forms that can be
    // renamed.
    EXPECT_TRUE(hasObject(orders, "fldAmount"));
    EXPECT_TRUE(hasObject(customers, "fldAmount"));
    // ORDERS's newValue still names the old name.
    const nlohmann::json summary = nlohmann::json::parse(result.out);
    // Compared as parsed JSON, so the order of keys and the spacing do not matter, but an
    // additional entry in the list would fail.
    EXPECT_EQ(summary["names_left"], nlohmann::json::parse(R"([{"name": "fldQty", "methods": 1}])"));
    EXPECT_NE(result.err.find("fldQty is still named in 1 method"), std::string::npos) << result.err;
    // A second run with an object found nowhere also exits 1, so the message is what tells it from
    // the partly refused run above.
    const ProgramResult nowhere = fixture.corvane({"rename", "--form", "ALL", "--object", "fldNowhere", "--name", "fldX"});
    EXPECT_EQ(nowhere.status, 1) << nowhere.err;
    EXPECT_NE(nowhere.err.find("no form of the forms list has an object fldNowhere"), std::string::npos);
}

TEST(CatalogCommand, ChecksTheBoxesAndReviewsAsTabSeparatedText)
{
    CommandFixture fixture;
    fixture.putUserRows();
    const auto rows = CommandFixture::requestRows();
    const ProgramResult result = fixture.corvane({"catalog", "--aliases", "--forms", "--objects", "--review"});
    EXPECT_EQ(result.status, 0) << result.err;
    // Expects a "#" line with the table name, a line of field names, then the rows, with tabs
    // between fields. AMBIG.FSL directly after the header also fixes the first row of the listing.
    EXPECT_NE(result.out.find("# :PROJECT:SYS$FRMS\nDBName\tTableName\n:APP:\tAMBIG.FSL\n"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("# :PROJECT:SYS$UIOS\nTableName\tObjectName\tObjectClass\n"), std::string::npos)
        << result.out;
    // Objects are listed by their full path from the page down, not by the bare name used in
    // rename requests.
    EXPECT_NE(result.out.find(":APP:ORDERS.FSL\t#Page1.boxOrder.btnOk\tButton\n"), std::string::npos);
    EXPECT_EQ(CommandFixture::requestRows(), rows);
}

TEST(CatalogCommand, ExcludedAliasesReplaceTheUsersForTheRunOnly)
{
    CommandFixture fixture;
    fixture.putUserRows();
    const auto rows = CommandFixture::requestRows();
    // The user's table excludes MINE; for this run APP takes its place, and the last check expects
    // MINE to be back.
    const ProgramResult result = fixture.corvane({"catalog", "--aliases", "--exclude", "APP", "--json"});
    EXPECT_EQ(result.status, 0) << result.err;
    // rows() records a failure if the table cannot be opened, so a size of 0 here means an
    // existing table without rows.
    EXPECT_EQ(CommandFixture::rows(":PROJECT:SYS$ALSS").size(), 0u); // PROJECT and APP left out
    EXPECT_EQ(nlohmann::json::parse(result.out)["records"][":PROJECT:SYS$ALSS"], 0);
    EXPECT_EQ(CommandFixture::requestRows(), rows);
}

TEST(CatalogCommand, AStopBoxExits1)
{
    CommandFixture fixture;
    // The source step is run without --forms, so the missing forms list is not rebuilt first and
    // the step ends in a stop box.
    std::filesystem::remove(fixture.aliasDirectory("PROJECT") + "/SYS$FRMS.DB");
    const ProgramResult result = fixture.corvane({"catalog", "--source", "--json"});
    // Status 1, not 2: the box comes up during the run, unlike the missing list in
    // AllWithoutFormsListIsNamed, which is found beforehand.
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(result.err.find("stop \"Getting Source Canceled\""), std::string::npos) << result.err;
    // The title is the action's name followed by " Canceled", the form msgCanceled() gives it.
    EXPECT_EQ(nlohmann::json::parse(result.out)["boxes"][0]["title"], "Getting Source Canceled");
}

TEST(RunCommand, TheOlderScriptOptionIsTheSame)
{
    CommandFixture fixture;
    const std::string script = fixture.root() + "/quit.corv";
    // Opens the window, quits through its menu and expects it to be closed, so the script ends by
    // itself with status 0 in both spellings.
    std::ofstream(script) << "open :PROJECT:CORV&APP\nmenu \"&Quit\"\nexpect closed CORV&APP\n";
    EXPECT_EQ(fixture.corvane({"run", script}).status, 0);
    EXPECT_EQ(fixture.corvane({"--script", script, "--trace"}).status, 0);
    // Opening the stream again truncates the file, so the earlier script is replaced. This one
    // fails its expectation about the page, and a failed expectation exits 1.
    std::ofstream(script) << "open :PROJECT:CORV&APP\nexpect page 2\n";
    EXPECT_EQ(fixture.corvane({"run", script}).status, 1);
}

} // namespace
} // namespace corvane::test
