/*
 * Runs the actions that catalogue the methods and objects of forms, and compares SYS$CODE and
 * SYS$UIOS with what the generated forms contain. The script cases check dialogs and record
 * counts; the other tests alter form files, the catalogue's file or a stored record and then
 * compare rows. The source action takes its forms from SYS$FRMS, which is built from SYS$ALSS, so
 * those two are got earlier or in the same press, except where their absence is tested.
 * fileRecords reads a table through a separate process, to see what is on disk rather than what
 * the host holds.
 */
#include "CatalogFixture.h"

#include "host/HostError.h"
#include "host/Tables.h"
#include "host/frontend/Progress.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <set>
#include <tuple>

namespace corvane::test {

namespace {

namespace fs = std::filesystem;

// Only checks the boxes: the caller may check more and must press btnDoIt itself, and one press
// then runs all the checked actions.
const std::string catalogueForms = "open :PROJECT:CORV&APP\n"
                                   "check btnAliasesGet\n"
                                   "check btnFormsGet\n";

// Get and Update differ when the catalogue is missing: Update stops and creates nothing, while Get
// creates the catalogue before it looks for the forms. After a Get, an Update has to leave the
// record counts as they were.
const ScriptCase itemCases[] = {
    {"UpdatingBeforeGettingStopsAndCreatesNothing",
     "check btnAliasesGet\n"
     "check btnFormsGet\n"
     "check btnObjsUpdate\n"
     "press boxCatalog.btnDoIt\n"
     "expect dialog stop \"Updating UIObjects Canceled\" \"Couldn't find table :PROJECT:SYS$UIOS.DB Use Components Catalog to create first.\"\n"
     "expect no-dialog\n"
     "expect checked btnObjsUpdate\n"
     "expect no-file project/SYS$UIOS.DB\n"},
    // The catalogue is created before the forms list is found missing.
    {"GettingSourceWithoutFormsCatalogueStops",
     "check btnFrmsSrcGet\n"
     "press boxCatalog.btnDoIt\n"
     "expect dialog stop \"Getting Source Canceled\" \"Couldn't find table :PROJECT:SYS$FRMS.DB Use catalog to create the table.\"\n"
     "expect no-dialog\n"
     "expect checked btnFrmsSrcGet\n"
     "expect records :PROJECT:SYS$CODE 0\n"},
    {"UpdatingRefreshesInsteadOfDoubling",
     "check btnAliasesGet\n"
     "check btnFormsGet\n"
     "check btnFrmsSrcGet\n"
     "check btnObjsGet\n"
     "press boxCatalog.btnDoIt\n"
     "check btnFrmsSrcUpdate\n"
     "check btnObjsUpdate\n"
     "press boxCatalog.btnDoIt\n"
     "expect no-dialog\n"
     "expect records :PROJECT:SYS$CODE ${METHODS}\n"
     "expect records :PROJECT:SYS$UIOS ${OBJECTS}\n"
     "expect no-file project/WRK$CODE.DB\n"
     "expect no-file project/WRK$UIOS.DB\n"},
};

INSTANTIATE_TEST_SUITE_P(Items, CatalogScript, ::testing::ValuesIn(itemCases), caseName);

using ItemCatalogRecords = CatalogFixture;

// The fields of every record in a table's file, read by SQLite's shell.
std::vector<std::vector<std::string>> fileRecords(const std::string &file,
                                                  const std::vector<std::string> &fields)
{
    // Object and MethodName become "hex(Object) || ' ' || hex(MethodName)". Method texts contain
    // blanks and line ends, which would break the splitting below; as hex digits they can't be
    // mistaken for the separators.
    std::string columns;
    for (const std::string &field : fields)
        columns += (columns.empty() ? "hex(" : " || ' ' || hex(") + field + ")";
    // The single quotes keep the shell from expanding the $ in names such as WRK$CODE.DB. Standard
    // error joins the output, so that the failure message below can show what sqlite3 complained
    // of.
    const std::string command =
        "sqlite3 '" + file + "' \"SELECT " + columns + " FROM corvane_records\" 2>&1";
    std::vector<std::vector<std::string>> records;
    FILE *out = ::popen(command.c_str(), "r");
    if (!out) {
        // Not an ASSERT, which can't be used in a function that returns a value.
        ADD_FAILURE() << command;
        return records;
    }
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
        text.append(buffer, n);
    // The status is that of the sqlite3 command, so an unreadable file or an unknown field is
    // reported here.
    EXPECT_EQ(::pclose(out), 0) << command << ": " << text;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // The added blank ends the last field like the others, also when its value is empty and
        // has no digits at all.
        std::istringstream hexes(line + " ");
        std::vector<std::string> &record = records.emplace_back();
        for (std::size_t f = 0; f < fields.size(); ++f) {
            std::string hex;
            std::getline(hexes, hex, ' ');
            std::string value;
            // Two digits make one byte: "4142" gives 'A' from "41" and 'B' from "42". Going byte
            // by byte leaves UTF-8 sequences as they were stored.
            for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
                value += char(std::stoi(hex.substr(i, 2), nullptr, 16));
            record.push_back(value);
        }
    }
    return records;
}

// Every method (empty ones, very long ones, tabs, CR LF and UTF-8 included)
// and every object of every form, each under its form's specification.
TEST_F(ItemCatalogRecords, GettingCataloguesEveryMethodAndObjectExactly)
{
    generate(smallApp());
    runScript(catalogueForms + "check btnFrmsSrcGet\n"
                               "check btnObjsGet\n"
                               "press boxCatalog.btnDoIt\n"
                               "expect no-dialog\n");
    // Whole rows are compared, texts included, so a cut or converted method fails even when the
    // number of records is right.
    EXPECT_EQ(sourceRows(*this), expectedSource(forms()));
    EXPECT_EQ(objectRows(*this), expectedObjects(forms()));
}

// What one catalogue table must look like, as the parameter of CatalogueLayout.
struct Layout {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    std::string name;
    std::string table;
    // In the table's own order, as the comparison with fieldNames() is exact. The last one must
    // lie outside the key, because the test overwrites it.
    std::vector<std::string> fields;
    std::vector<std::string> key;
};

// WithParamInterface rather than TestWithParam, which would bring in a second ::testing::Test base
// beside the fixture's.
class CatalogueLayout : public CatalogFixture, public ::testing::WithParamInterface<Layout> {};

// Created with exactly these fields; a record posted again under its key
// replaces the stored one; a form specification longer than TableName is
// refused, never cut.
TEST_P(CatalogueLayout, CreatedWithItsFieldsAndKey)
{
    generate(smallApp());
    runScript(catalogueForms + "check btnFrmsSrcGet\n"
                               "check btnObjsGet\n"
                               "press boxCatalog.btnDoIt\n"
                               "expect no-dialog\n");
    const Layout &layout = GetParam();
    const auto before = records(layout.table);
    // Fatal, because the key values are taken from the first record below.
    ASSERT_FALSE(before.empty());

    host::TCursor tc;
    ASSERT_TRUE(tc.open(projectTable(layout.table))) << host::lastError();
    EXPECT_EQ(tc.fieldNames(), layout.fields);
    ASSERT_TRUE(tc.edit());
    ASSERT_TRUE(tc.insertRecord());
    // Giving the new record the key of a stored one makes the post a duplicate, which has to
    // replace and not add.
    for (const std::string &field : layout.key)
        tc.setFieldValue(field, before.front().at(field));
    tc.setFieldValue(layout.fields.back(), "changed");
    // 65 characters are one more than the field holds. The refusal must leave the record usable,
    // as endEdit() still has to post it.
    EXPECT_THROW(tc.setFieldValue("TableName", std::string(65, 'X')), host::HostError);
    ASSERT_TRUE(tc.endEdit()) << host::lastError();
    ASSERT_TRUE(tc.close());

    const auto after = records(layout.table);
    // A record added instead of replaced would make this one larger than before.
    EXPECT_EQ(after.size(), before.size());
}

// A method is known by form, object and method name together, since objects may share method
// names; an object needs just its form and its own name.
const Layout layouts[] = {
    {"Source", "SYS$CODE", {"TableName", "Object", "MethodName", "Source"},
     {"TableName", "Object", "MethodName"}},
    {"UIObjects", "SYS$UIOS", {"TableName", "ObjectName", "ObjectClass"}, {"TableName", "ObjectName"}},
};

INSTANTIATE_TEST_SUITE_P(Items, CatalogueLayout, ::testing::ValuesIn(layouts),
                         [](const auto &info) { return info.param.name; });

// A second Get starts afresh; a form that has vanished, a file that is not a
// form and a form without methods add nothing and stop nothing.
TEST_F(ItemCatalogRecords, GettingAgainStartsAfreshAndPassesOverUnloadableForms)
{
    generate(smallApp());
    const std::vector<samplegen::SampleForm> all = forms();
    // Forms 1 to 3 are each spoiled in another way below, and form 0 stays whole.
    ASSERT_GE(all.size(), 4u);
    runScript(catalogueForms + "check btnFrmsSrcGet\n"
                               "press boxCatalog.btnDoIt\n"
                               "expect no-dialog\n");

    // The path of a form's file in its alias's directory, or an empty string when no alias has
    // that name.
    auto fileOf = [&](const samplegen::SampleForm &form) {
        for (const samplegen::SampleAlias &alias : m_app.aliases) {
            if (alias.name == form.alias)
                return alias.directory + "/" + form.fileName;
        }
        return std::string();
    };
    fs::remove(fileOf(all[1]));
    writeBytes(fileOf(all[2]), "{\"corvaneForm\": 1, \"objects\": [ {\"name\": 3} ]");
    // A copy, so that the list of generated forms keeps its methods.
    samplegen::SampleForm bare = all[3];
    for (samplegen::SampleObject &object : bare.objects)
        object.methods.clear();
    std::string error;
    ASSERT_TRUE(samplegen::writeSampleForm(fileOf(all[3]), bare, error)) << error;

    // The forms are not listed again, so SYS$FRMS still names the removed file and the pass really
    // comes upon it.
    runScript("open :PROJECT:CORV&APP\n"
              "check btnFrmsSrcGet\n"
              "press boxCatalog.btnDoIt\n"
              "expect no-dialog\n"
              "expect value boxCatalog.fldCtlgMsg \"Finished processing this run.\"\n"
              "expect no-file project/WRK$CODE.DB\n");
    // The first pass stored the methods of forms 1 to 3 as well; their absence now shows that the
    // second Get did not build on the old records.
    std::vector<samplegen::SampleForm> left = {all[0]};
    left.insert(left.end(), all.begin() + 4, all.end());
    EXPECT_EQ(sourceRows(*this), expectedSource(left));
}

// The catalogue's file goes while the pass is at a later form than the
// first: the pass stops there, and the work table on disk holds that form's
// listing (the program held it rather than wrote it, and wrote it as the
// pass stopped).
TEST_F(ItemCatalogRecords, PassThatStopsAtALaterFormLeavesThatFormsListingOnDisk)
{
    generate(smallApp());
    runScript(catalogueForms + "press boxCatalog.btnDoIt\n"
                               "check btnFrmsSrcGet\n"
                               "press boxCatalog.btnDoIt\n"
                               "expect no-dialog\n");
    const std::vector<samplegen::SampleForm> all = forms();
    ASSERT_GE(all.size(), 4u);
    long reports = 0;
    // The host asks this clock at its progress reports, which makes it a hook into the middle of a
    // pass. The count has to fall after the first form and before the end: too early fails the
    // check on stoppedAt, too late leaves no dialog to find.
    host::setProgressClock([&] {
        if (++reports == 270)
            fs::remove(projectFile("SYS$CODE.DB"));
        return std::chrono::steady_clock::now();
    });
    runScriptAnyDialogs("open :PROJECT:CORV&APP\n"
                        "check btnFrmsSrcUpdate\n"
                        "press boxCatalog.btnDoIt\n");
    // The clock refers to the local counter, so it is taken out before an assertion can leave the
    // test.
    host::setProgressClock({});
    const std::string prefix = "Couldn't open table :PROJECT:SYS$CODE for directory ";
    const std::size_t at = m_result.transcript.find(prefix);
    ASSERT_NE(at, std::string::npos) << m_result.transcript << m_result.failures;
    const std::size_t end = m_result.transcript.find('"', at);
    // The specification runs from the end of the prefix to the quote that closes the dialog's
    // text.
    const std::string stoppedAt = m_result.transcript.substr(at + prefix.size(), end - at - prefix.size());
    ASSERT_NE(stoppedAt, all.front().specification()) << "the pass stopped at its first form";

    std::multiset<SourceRow> work;
    // The listing's rows are read without a form name, so stoppedAt is put in front to match the
    // rows of expectedSource. Reading the file from outside proves that the listing was written.
    for (const std::vector<std::string> &r :
         fileRecords(projectFile("WRK$CODE.DB"), {"Object", "MethodName", "Source"}))
        work.insert({stoppedAt, r[0], r[1], r[2]});
    bool found = false;
    for (const samplegen::SampleForm &form : all) {
        if (form.specification() == stoppedAt) {
            found = true;
            EXPECT_EQ(work, expectedSource({form}));
        }
    }
    EXPECT_TRUE(found) << "no form " << stoppedAt;
}

// ":APP01:" and a file name of 60 characters make a specification of 67,
// longer than TableName (A64): none of that form's records is stored (none
// is cut short), no box is shown, the action's record says why, and every
// other form is catalogued.
TEST_F(ItemCatalogRecords, SpecificationLongerThanTableNameLeavesOnlyThatFormOut)
{
    generate(smallApp());
    const samplegen::SampleAlias &app01 = m_app.aliases[0];
    const std::string longName = std::string(56, 'L') + ".FSL";
    // A copy of a form that loads, so the length of its specification is all that can keep it out.
    fs::copy_file(app01.directory + "/" + app01.forms[0], app01.directory + "/" + longName);
    const std::string tooLong = "the value has 67 characters, the field holds at most 64";
    // forms() doesn't know the copied file, hence the + 1 in the expected count of forms.
    runScript(catalogueForms + "check btnFrmsSrcGet\n"
                               "press boxCatalog.btnDoIt\n"
                               "expect no-dialog\n"
                               "expect unchecked btnFrmsSrcGet\n"
                               "expect value boxCatalog.fldCtlgMsg \"Finished processing this run.\"\n"
                               "expect records :PROJECT:SYS$CODE ${METHODS}\n" // the copy adds none
                               "expect failures \"1 of " + std::to_string(forms().size() + 1) +
                               " forms not catalogued: " + tooLong + "\" \":" +
                               app01.name + ":" + longName + ": not catalogued: ${PROJECT_DIR}/SYS$CODE.DB: "
                               "field \\\"TableName\\\" (A64): " + tooLong + "\"\n");

    // SYS$FRMS keeps alias and file name in two fields, where the 60 characters fit, so the long
    // name is listed there and has to be left out by hand.
    std::set<std::string> listed;
    for (const auto &record : records("SYS$FRMS"))
        if (record.at("TableName") != longName)
            listed.insert(record.at("DBName") + record.at("TableName"));
    // A set, as a form has one record per method. A specification stored cut short would stand
    // here as an extra entry.
    std::set<std::string> catalogued;
    for (const auto &record : records("SYS$CODE"))
        catalogued.insert(record.at("TableName"));
    EXPECT_EQ(catalogued, listed);
}

} // namespace

} // namespace corvane::test
