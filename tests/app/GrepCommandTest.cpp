/*
 * Runs the corvane program's grep command on small applications in temporary directories and
 * checks standard output, standard error and the exit status. Most cases are rows of two tables,
 * one of searches and one of failures, over an application that their tests only read. The other
 * tests build their own, since they need broken forms, a missing directory, many forms or a huge
 * line. The status expected is 0 when a line matched, 1 when none did and 2 when the search could
 * not be made.
 */
#include "GrepFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

namespace corvane::testing {
namespace {

// The application most cases search: APP2 comes before APP1 in the alias
// file, and both before nothing else but PROJECT, which is not searched
// unless named.
class GrepSearch : public ::testing::Test {
protected:
    // GoogleTest calls this once per suite, and GrepCases and GrepFailures are suites beside
    // GrepSearch, so each of the three gets a fresh application. Tests must not write to it, or
    // later ones in the suite would see the change.
    static void SetUpTestSuite()
    {
        app = new GrepApplication;
        app->addAlias("APP2");
        app->addAlias("APP1");
        // Quotes inside quotes, a real tab and CRLF line ends: the program has to undo the JSON
        // escapes and leave the carriage return out of what it prints.
        const std::string open = "method open(var eventInfo Event)\r\n"
                                 "\tmsgInfo(\"Say \"hi\"\", \"tab\there\")\r\n"
                                 "\t; Übersicht der Straße\r\n"
                                 "endMethod";
        const std::string arrive = "needle one\r\nplain\nneedle three\r\n";
        const std::string push = "method pushButton(var eventInfo Event)\n"
                                 "\tfldStatus.value = \"注文番号を確認する\"\n"
                                 "\tΣΎΝΟΛΟ = 1\n"
                                 "endMethod";
        // Methods stand at three depths. The form's own is reported under #Form1, while paths of
        // nested objects begin at the page: #Page1.boxMain.btnOk. boxMain has no methods, so it
        // shows up just as a part of that path.
        app->writeFile("APP1", "ORDERS.FSL",
                       formJson("\"methods\": [" + methodJson("open", open) + "],\n"
                                "\"objects\": [{\"name\": \"#Page1\", \"class\": \"Page\", \"methods\": ["
                                + methodJson("arrive", arrive)
                                + "], \"objects\": [{\"name\": \"boxMain\", \"class\": \"Box\", \"objects\": "
                                  "[{\"name\": \"btnOk\", \"class\": \"Button\", \"methods\": ["
                                + methodJson("pushButton", push) + "]}]}]}]"));
        // Another writer's layout: non-ASCII text as \u escapes.
        app->writeFile("APP2", "ESCAPED.FSL",
                       formJson("\"methods\": [{\"name\": \"open\", \"source\": \"\\u00dcbersicht\\u0009ok\"}]"));
        // LineNumbersOverMixedEnds looks for the same word, and would show an extra line if
        // PROJECT were searched without being named.
        app->writeFile("PROJECT", "MAIN.FSL", formJson("\"methods\": [" + methodJson("open", "needle") + "]"));
    }
    static void TearDownTestSuite()
    {
        delete app;
        app = nullptr;
    }
    static GrepApplication *app;
};

GrepApplication *GrepSearch::app = nullptr;

struct SearchCase {
    // Becomes part of the test's name, so it has to be unique in its table and made of letters,
    // digits or underscores.
    const char *name;
    std::vector<std::string> args;
    std::string out;
    int status;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SearchCase. A failure then shows the row's name instead of the struct's bytes.
void PrintTo(const SearchCase &row, std::ostream *os)
{
    *os << row.name;
}

class GrepCases : public GrepSearch, public ::testing::WithParamInterface<SearchCase> { };

TEST_P(GrepCases, PrintsTheMatchingLinesOfSource)
{
    const ProgramRun run = app->grep(GetParam().args);
    EXPECT_EQ(run.out, GetParam().out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, GetParam().status);
}

const std::string open2 = ":APP1:ORDERS.FSL:#Form1:open:2:\tmsgInfo(\"Say \"hi\"\", \"tab\there\")\n";
const std::string open3 = ":APP1:ORDERS.FSL:#Form1:open:3:\t; Übersicht der Straße\n";
const std::string escaped = ":APP2:ESCAPED.FSL:#Form1:open:1:Übersicht\tok\n";
const std::string push = ":APP1:ORDERS.FSL:#Page1.boxMain.btnOk:pushButton:";

// Several rows test a rule from both sides. With -w, Straß finds nothing since an e follows it,
// while Straße is found; 注文 fails with -w because 番 follows, yet is found without it. The
// lower-case Greek word finds the capitals with -i and nothing otherwise. In CountOfLines arrive
// counts 2 and each open 1, and pushButton, with no match, is left out instead of shown with 0.
INSTANTIATE_TEST_SUITE_P(
    Source, GrepCases,
    ::testing::Values(
        SearchCase{"QuoteAsItself", {"-F", "\"hi\""}, open2, 0},
        SearchCase{"TabAsItself", {"\\there"}, open2, 0},
        SearchCase{"LineEndBeforeCrLf", {"Straße$"}, open3, 0},
        SearchCase{"EscapedTextInAliasOrder", {"Übersicht"}, escaped + open3, 0},
        SearchCase{"NamedAliasOnly", {"-i", "ÜBERSICHT", "APP1"}, open3, 0},
        SearchCase{"CaseOutsideAscii", {"-i", "σύνολο"}, push + "3:\tΣΎΝΟΛΟ = 1\n", 0},
        SearchCase{"CaseKeptWithoutOption", {"σύνολο"}, "", 1},
        SearchCase{"WordGoesOnInLetters", {"-w", "Straß"}, "", 1},
        SearchCase{"WholeWord", {"-w", "-F", "Straße"}, open3, 0},
        SearchCase{"WordGoesOnInOtherScripts", {"-w", "注文"}, "", 1},
        SearchCase{"TextInOtherScripts", {"-F", "注文"}, push + "2:\tfldStatus.value = \"注文番号を確認する\"\n", 0},
        SearchCase{"LineNumbersOverMixedEnds", {"needle"},
                   ":APP1:ORDERS.FSL:#Page1:arrive:1:needle one\n:APP1:ORDERS.FSL:#Page1:arrive:3:needle three\n", 0},
        SearchCase{"ProjectWhenNamed", {"needle", "PROJECT"}, ":PROJECT:MAIN.FSL:#Form1:open:1:needle\n", 0},
        SearchCase{"CountOfLines", {"-c", "needle|Übersicht"},
                   ":APP2:ESCAPED.FSL:#Form1:open:1\n:APP1:ORDERS.FSL:#Form1:open:1\n"
                   ":APP1:ORDERS.FSL:#Page1:arrive:2\n", 0},
        SearchCase{"MethodsOnly", {"-l", "needle|ΣΎΝΟΛΟ"},
                   ":APP1:ORDERS.FSL:#Page1:arrive\n:APP1:ORDERS.FSL:#Page1.boxMain.btnOk:pushButton\n", 0},
        SearchCase{"NoMatch", {"-F", "absent"}, "", 1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(GrepSearch, ColoursTheMatchesWhenAsked)
{
    const ProgramRun run = app->grep({"--color=always", "-F", "hi"});
    EXPECT_NE(run.out.find("\"Say \"\x1b[1;31mhi\x1b[0m\"\""), std::string::npos) << run.out;
    EXPECT_EQ(app->grep({"--color=never", "-F", "hi"}).out.find('\x1b'), std::string::npos);
}

struct FailureCase {
    const char *name;
    std::vector<std::string> args;
    std::string err; // a part of standard error
};

void PrintTo(const FailureCase &row, std::ostream *os)
{
    *os << row.name;
}

class GrepFailures : public GrepSearch, public ::testing::WithParamInterface<FailureCase> { };

// Standard output must be empty even for AliasNotDefined, where APP1 comes first and has matching
// lines, so a bad alias has to be found before results are printed.
TEST_P(GrepFailures, ExitWithTwoAndSayWhy)
{
    const ProgramRun run = app->grep(GetParam().args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(GetParam().err), std::string::npos) << run.err;
}

// Offsets count in the pattern as typed: ab(c has 4 characters and [x has 2, and -w must not shift
// the second.
INSTANTIATE_TEST_SUITE_P(
    Usage, GrepFailures,
    ::testing::Values(
        FailureCase{"PatternNotValid", {"ab(c"}, "the pattern \"ab(c\" is not valid: missing closing parenthesis at offset 4"},
        FailureCase{"WordPatternNotValid", {"-w", "[x"}, "missing terminating ] for character class at offset 2"},
        FailureCase{"AliasNotDefined", {"needle", "APP1", "NOPE"}, "the alias NOPE is not defined"},
        FailureCase{"NoPattern", {}, "PATTERN is required"},
        FailureCase{"UnknownOption", {"--frobnicate", "x"}, "--frobnicate"},
        FailureCase{"CountAndList", {"-c", "-l", "x"}, "excludes"}),
    [](const auto &info) { return std::string(info.param.name); });

// The first letters of the file names fix the order of the messages. D_GOOD, between the broken
// forms, still gives its match, which makes the status 0. In A_JUNK the t could begin the literal
// true, so the error falls on the h in column 2; in B_DEEP the hundredth bracket is the first past
// the limit of 99.
TEST(GrepUnreadable, NamesEachFormThatCannotBeReadAndGoesOn)
{
    GrepApplication app;
    app.addAlias("BAD");
    app.writeFile("BAD", "A_JUNK.FSL", "this is no form");
    app.writeFile("BAD", "B_DEEP.FSL", std::string(100000, '[') + std::string(100000, ']'));
    app.writeFile("BAD", "C_NOFORM.FSL", "{\"x\": 1}");
    app.writeFile("BAD", "D_GOOD.FSL", formJson("\"methods\": [" + methodJson("open", "a\nneedle") + "]"));
    app.writeFile("BAD", "E_NOSOURCE.FSL", formJson("\"methods\": [{\"name\": \"open\"}]"));
    const ProgramRun run = app.grep({"needle"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, ":BAD:D_GOOD.FSL:#Form1:open:2:needle\n");
    EXPECT_EQ(run.err, "corvane grep: :BAD:A_JUNK.FSL: line 1, column 2: not valid JSON: syntax error while "
                       "parsing value - invalid literal\n"
                       "corvane grep: :BAD:B_DEEP.FSL: line 1, column 100: nested more than 99 levels deep\n"
                       "corvane grep: :BAD:C_NOFORM.FSL: /: \"corvaneForm\" is missing: not a form file\n"
                       "corvane grep: :BAD:E_NOSOURCE.FSL: /methods/0: a method has a \"name\" and a \"source\"\n");
}

TEST(GrepUsage, ExitsWithTwoWhenThereIsNoAliasToSearch)
{
    GrepApplication app; // PROJECT alone
    const ProgramRun run = app.grep({"x"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "corvane grep: there is no alias to search: none is defined but PROJECT, and none was named\n");
}

TEST(GrepUnreadable, ExitsWithTwoWhenNoFormCouldBeRead)
{
    GrepApplication app;
    app.addAlias("BAD");
    app.writeFile("BAD", "JUNK.FSL", "{\"corvaneForm\": 1, ");
    const ProgramRun run = app.grep({"x"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(":BAD:JUNK.FSL: "), std::string::npos) << run.err;
}

TEST(GrepUnreadable, NamesADirectoryThatCannotBeRead)
{
    GrepApplication app;
    const std::string directory = app.addAlias("GONE");
    app.addAlias("HERE");
    app.writeFile("HERE", "A.FSL", formJson("\"methods\": [" + methodJson("open", "needle") + "]"));
    // Works because the directory is still empty. Its line stays in the alias file, so the program
    // looks for it, reports it and goes on to HERE.
    std::filesystem::remove(directory);
    const ProgramRun run = app.grep({"needle"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, ":HERE:A.FSL:#Form1:open:1:needle\n");
    EXPECT_EQ(run.err, "corvane grep: " + directory + "/: cannot read the directory: No such file or directory\n");
}

// Many forms, written in no order, each with a few objects whose methods
// match on lines of their own: the output is in alias, form, object and
// line order however the threads read them.
TEST(GrepOrder, KeepsTheOrderUnderParallelReading)
{
    GrepApplication app;
    const std::vector<std::string> aliases = {"P2", "P1"};
    std::vector<int> forms(300);
    for (int i = 0; i < int(forms.size()); ++i)
        forms[std::size_t(i)] = i;
    std::mt19937 random(7);
    std::string expected;
    for (const std::string &alias : aliases) {
        app.addAlias(alias);
        std::vector<int> shuffled = forms;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        for (int form : shuffled) {
            // Adding 1000 keeps four digits, F1000 to F1299, so that name order equals number
            // order.
            const std::string name = "F" + std::to_string(1000 + form) + ".FSL";
            std::string objects;
            for (int object = 0; object < 3; ++object) {
                std::string source;
                for (int line = 0; line < 5 + form % 7; ++line)
                    source += line % 2 ? "needle " + std::to_string(line) + "\n" : "hay\r\n";
                objects += std::string(object ? ", " : "") + "{\"name\": \"box" + std::to_string(object)
                           + "\", \"class\": \"Box\", \"methods\": [" + methodJson("open", source) + "]}";
            }
            app.writeFile(alias, name,
                          formJson("\"objects\": [{\"name\": \"#Page1\", \"class\": \"Page\", \"objects\": ["
                                   + objects + "]}]"));
        }
        // Walks the sorted list, not the shuffled one, since the order of writing must not show.
        for (int form : forms)
            for (int object = 0; object < 3; ++object)
                for (int line = 1; line < 5 + form % 7; line += 2)
                    expected += ":" + alias + ":F" + std::to_string(1000 + form) + ".FSL:#Page1.box"
                                + std::to_string(object) + ":open:" + std::to_string(line + 1) + ":needle "
                                + std::to_string(line) + "\n";
    }
    const ProgramRun run = app.grep({"-w", "needle"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // Compared as a bool, because EXPECT_EQ would print both texts, thousands of lines long.
    EXPECT_TRUE(run.out == expected) << "the output differs from the expected order";
}

// A method of 50 MB on one line: the line is shown cut, with its length,
// and memory stays within a few times the file.
TEST(GrepLongLine, ShowsALongLineCutWithItsLength)
{
    GrepApplication app;
    app.addAlias("BIG");
    // The needle at the start runs on into the letters a, so -w matches the one at the end, far
    // past the 10000 characters shown. The length is 6 + 52428800 + 7 = 52428813.
    const std::string line = "needle" + std::string(50u << 20, 'a') + " needle";
    app.writeFile("BIG", "BIG.FSL", formJson("\"methods\": [" + methodJson("open", line) + "]"));
    const ProgramRun run = app.grep({"-w", "needle"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, ":BIG:BIG.FSL:#Form1:open:1:" + line.substr(0, 10000) + " \u2026 ("
                           + std::to_string(line.size()) + " characters)\n");
    EXPECT_LT(run.peakKiB, 400 * 1024);
}

} // namespace
} // namespace corvane::testing
