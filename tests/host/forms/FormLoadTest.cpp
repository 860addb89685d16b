/*
 * Checks how the name given to host::Form::load is resolved to a form file, through an alias or a
 * path, and what a failed load or a close leaves behind. A table of cases drives one parameterized
 * test, which writes small forms titled with their own file names, so both the reported file name
 * and the content that was read are compared. Two further tests each take one handle through
 * several steps: a good load followed by a bad one, and a rename that close discards.
 */
#include "FormFixture.h"
#include "forms/FormInstance.h"
#include "host/Forms.h"
#include "host/HostError.h"

namespace {

// The title goes into the JSON as it is, without escaping, so it must not hold a quote or a
// backslash.
std::string formTitled(std::string_view title)
{
    return "{\"corvaneForm\": 1, \"name\": \"#Form1\", \"title\": \"" + std::string(title) + "\"}";
}

// A case sets either file or says, and the other stays nullptr: says is read only when file is
// nullptr.
struct LoadCase {
    const char *name;
    std::string form; // "DIR/" stands for the test directory
    const char *file; // the file loaded, nullptr when the load fails
    const char *says; // part of the reason when it fails
    friend void PrintTo(const LoadCase &c, std::ostream *out) { *out << c.name; }
};

class FormLoad : public FormFileTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(FormLoad, FindsTheFormFileByAliasOrPath)
{
    const LoadCase &c = GetParam();
    // ORDERS exists only as .FSL, Lines only as .fdl and BOTH as the two, so a name without
    // extension shows which one is tried first.
    for (const char *file : {"ORDERS.FSL", "Lines.fdl", "BOTH.FSL", "BOTH.FDL"})
        writeBytes(file, formTitled(file));
    writeBytes("notes.txt", "Orders: to do\n");
    std::string form = c.form;
    // Only the three letters are replaced and the slash stays, so "DIR/ORDERS.FSL" becomes dir()
    // followed by "/ORDERS.FSL". The case table cannot hold the directory itself, because it is
    // known only once the fixture runs.
    if (form.rfind("DIR/", 0) == 0)
        form.replace(0, 3, dir());
    host::Form loaded;
    const bool ok = loaded.load(form);
    if (!c.file) {
        EXPECT_FALSE(ok);
        EXPECT_FALSE(loaded.isAssigned());
        EXPECT_NE(host::lastError().find(c.says), std::string::npos) << host::lastError();
        return;
    }
    ASSERT_TRUE(ok) << host::lastError();
    EXPECT_EQ(loaded.fileName(), path(c.file));
    EXPECT_EQ(loaded.instance()->document.title, c.file);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FormLoad,
    ::testing::Values(LoadCase{"AliasAndFileName", ":APP:ORDERS.FSL", "ORDERS.FSL", nullptr},
                      LoadCase{"AliasWithoutExtension", ":APP:ORDERS", "ORDERS.FSL", nullptr},
                      LoadCase{"LetterCaseOfAliasAndName", ":app:orders.fsl", "ORDERS.FSL", nullptr},
                      LoadCase{"DeliveredFormWhenNoSource", ":APP:LINES", "Lines.fdl", nullptr},
                      LoadCase{"SourceBeforeDelivered", ":APP:both", "BOTH.FSL", nullptr},
                      LoadCase{"DeliveredByItsName", ":APP:BOTH.FDL", "BOTH.FDL", nullptr},
                      LoadCase{"Path", "DIR/ORDERS.FSL", "ORDERS.FSL", nullptr},
                      LoadCase{"PathWithoutExtension", "DIR/Orders", "ORDERS.FSL", nullptr},
                      LoadCase{"Missing", ":APP:NONE", nullptr, "NONE.FSL: no such form file"},
                      LoadCase{"NotAForm", ":APP:notes.txt", nullptr, "not valid JSON"},
                      LoadCase{"UndefinedAlias", ":NOPE:ORDERS", nullptr, "the alias NOPE is not defined"},
                      LoadCase{"OutOfTheAlias", ":APP:../ORDERS", nullptr, "cannot hold a path"},
                      LoadCase{"NoName", ":APP:", nullptr, "no form name given"},
                      LoadCase{"Nothing", "", nullptr, "no name given"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(FormFileTest, AFailedLoadUnassignsTheHandleAndKeepsTheFile)
{
    writeBytes("GOOD.FSL", formTitled("good"));
    // One misspelled property key deep in an otherwise good form makes the load fail after the
    // file has been found and parsed as JSON.
    const std::string bad = replaced(std::string(canonicalForm), "\"color\": \"Gray\"", "\"colour\": \"Gray\"");
    writeBytes("BAD.FSL", bad);
    host::Form form;
    ASSERT_TRUE(form.load(":APP:GOOD"));
    // The handle still holds GOOD.FSL here; the failed load must not leave it on the earlier form.
    EXPECT_FALSE(form.load(":APP:BAD"));
    EXPECT_FALSE(form.isAssigned());
    EXPECT_EQ(host::lastError(), path("BAD.FSL") + ": /objects/0/objects/0 \"boxOrder\": unknown property \"colour\" of a Box");
    EXPECT_EQ(readBytes("BAD.FSL"), bad);
}

TEST_F(FormFileTest, CloseDropsUnsavedChanges)
{
    writeBytes("ORDERS.FSL", canonicalForm);
    host::Form form;
    ASSERT_TRUE(form.load(":APP:ORDERS"));
    // The rename reaches only the document in memory, as no save follows; the second load has to
    // find the old name in the file.
    form.object("btnDoIt").setName("btnGone");
    ASSERT_TRUE(form.close());
    EXPECT_EQ(readBytes("ORDERS.FSL"), canonicalForm);
    ASSERT_TRUE(form.load(":APP:ORDERS"));
    EXPECT_EQ(form.object("btnDoIt").name(), "btnDoIt");
}

} // namespace
