/*
 * Calls the catalogue routines one by one on a main window opened in this process, and checks
 * their return values, the message boxes they raise and the records they leave. The routines share
 * the window's forms and aliases lists, each with a flag saying whether it is current, and several
 * tests change a table or a flag between calls to see which list is used. Aliases have to be
 * catalogued before forms, and forms before the forms list can be loaded.
 */
#include "CatalogFixture.h"

#include "catalog/BoxCatalog.h"
#include "workspace/MainForm.h"
#include "workspace/TableNames.h"

#include "host/Aliases.h"
#include "host/Desktop.h"
#include "host/Tables.h"
#include "host/frontend/Session.h"

#include <memory>
#include <set>

namespace corvane::test {

namespace {

// Takes every message box, table view and array view, answering at once.
class RecordingDesktop : public host::Desktop {
public:
    // The kind is dropped and each box is kept as "caption: text". Tests compare the whole vector,
    // so an extra box or a different order fails them.
    std::string message(host::MessageKind, std::string_view caption, std::string_view text) override
    {
        messages.push_back(std::string(caption) + ": " + std::string(text));
        return "OK";
    }
    // Every view gets the same handle, 1, and waiting on it returns at once, so a review cannot
    // block the test.
    int openTableView(const std::string &, const std::string &) override { return 1; }
    void waitTableView(int) override {}
    void closeTableView(int) override {}
    void arrayView(std::string_view, const std::vector<std::string> &) override {}
    void status(std::string_view) override {}

    std::vector<std::string> messages;
};

// The routines called directly, as the other pages call sysArrayLoad, on a
// main window opened in this process.
class CatalogRoutines : public CatalogFixture {
public:
    // The order matters: generate() fills m_app.aliases, the aliases must be known before a
    // :PROJECT: name is opened, and the desktop is in place before the form can show anything.
    void SetUp() override
    {
        CatalogFixture::SetUp();
        generate(smallApp());
        host::AliasConfig::instance().setOverride("PROJECT", m_project);
        for (const samplegen::SampleAlias &alias : m_app.aliases)
            host::AliasConfig::instance().setOverride(alias.name, alias.directory);
        host::setDesktop(&m_desktop);
        ASSERT_TRUE(m_form.open(":PROJECT:CORV&APP")) << host::lastError();
        m_main = std::make_unique<MainForm>(m_form);
        m_box = std::make_unique<BoxCatalog>(*m_main);
    }
    // Undone in reverse, since the box is built on the main window and that on the form. It also
    // runs when opening failed in SetUp, where both pointers are still null. The desktop is unset
    // last, before m_desktop is destroyed with the fixture.
    void TearDown() override
    {
        m_box.reset();
        m_main.reset();
        m_form.close();
        host::setDesktop(nullptr);
    }

    void catalogueForms()
    {
        ASSERT_TRUE(m_box->sysAliasesGet());
        ASSERT_TRUE(m_box->sysFileTypeGet("*.FSL", csSysTblFrms, csWrkTblFrms));
        ASSERT_TRUE(m_desktop.messages.empty()) << m_desktop.messages.front();
    }

    // Leaves only the first record of SYS$FRMS.
    void keepFirstFormRecord()
    {
        host::TCursor tc;
        ASSERT_TRUE(tc.open(csSysTblFrms));
        ASSERT_TRUE(tc.edit());
        // Deleting record 2 moves the later ones up, so the position stays fixed: three records
        // take two deletions, and a single record takes none.
        while (tc.nRecords() > 1) {
            ASSERT_TRUE(tc.moveToRecNo(2));
            ASSERT_TRUE(tc.deleteRecord());
        }
        ASSERT_TRUE(tc.endEdit());
    }

    // SYS$CODE holds a record per method; the set reduces them to one entry per form, such as
    // ":APP01:" followed by the file name.
    std::set<std::string> cataloguedForms()
    {
        std::set<std::string> specs;
        for (const auto &record : records("SYS$CODE"))
            specs.insert(record.at("TableName"));
        return specs;
    }

    RecordingDesktop m_desktop;
    host::Form m_form;
    std::unique_ptr<MainForm> m_main;
    std::unique_ptr<BoxCatalog> m_box;
};

class ArrayNames : public CatalogRoutines, public ::testing::WithParamInterface<const char *> {};

TEST_P(ArrayNames, LoadsInAnyLetterCase)
{
    catalogueForms();
    // Length tells the two lists apart whatever the letter case: "Forms" has 5 letters, "Aliases"
    // has 7.
    const bool forms = std::string(GetParam()).size() == 5;
    ASSERT_TRUE(m_box->sysArrayLoad(GetParam()));
    if (forms) {
        EXPECT_TRUE(m_main->vbFormsCurrent);
        EXPECT_EQ(m_main->vaForms.size(), std::size_t(m_options.forms));
        EXPECT_TRUE(m_main->vaForms.contains(samplegen::sampleForm(m_options, 0).specification()));
    } else {
        EXPECT_TRUE(m_main->vbAliasesCurrent);
        EXPECT_EQ(m_main->vaAliases.size(), m_app.aliases.size());
        // The list counts from 1, and its entries carry the colons that DBName in SYS$ALSS lacks.
        EXPECT_EQ(m_main->vaAliases[1], ":APP01:");
    }
}

INSTANTIATE_TEST_SUITE_P(CatalogRoutines, ArrayNames,
                         ::testing::Values("Forms", "FORMS", "forms", "Aliases", "aLiAsEs"));

TEST_F(CatalogRoutines, ArrayLoadRefusesOtherNames)
{
    catalogueForms();
    const std::size_t aliases = m_main->vaAliases.size();
    EXPECT_FALSE(m_box->sysArrayLoad("Tables"));
    EXPECT_EQ(m_desktop.messages,
              std::vector<std::string>{"Current Operation Canceled: Dont't know system array Tables"});
    // Cataloguing the forms has already loaded the aliases list but not the forms list, so these
    // flags differ before the refused call and must be unchanged by it.
    EXPECT_FALSE(m_main->vbFormsCurrent);
    EXPECT_TRUE(m_main->vbAliasesCurrent);
    EXPECT_EQ(m_main->vaAliases.size(), aliases);
}

TEST_F(CatalogRoutines, FailedLoadLeavesTheListEmptyAndTheFlagFalse)
{
    catalogueForms();
    // The list is filled first, so that finding it empty later proves the failed load cleared it.
    // The flag is lowered by hand, so its last check shows only that a failure does not raise it.
    ASSERT_TRUE(m_box->sysArrayLoad("Forms"));
    m_main->vbFormsCurrent = false;
    ASSERT_TRUE(host::FileSystem().deleteFile(std::string(csSysTblFrms) + ".DB"));
    EXPECT_FALSE(m_box->sysArrayLoad("Forms"));
    EXPECT_TRUE(m_main->vaForms.isEmpty());
    EXPECT_FALSE(m_main->vbFormsCurrent);
    EXPECT_EQ(m_desktop.messages,
              std::vector<std::string>{"Current Operation Canceled: Couldn't find table "
                                       ":PROJECT:SYS$FRMS.DB Use catalog to create the table."});
}

TEST_F(CatalogRoutines, UnknownItemTypeIsRefusedAndTouchesNothing)
{
    catalogueForms();
    // Item types are matched by exact case, unlike the array names: "source" is refused here while
    // other tests pass "Source".
    EXPECT_FALSE(m_box->sysItemTypeGet("Code"));
    EXPECT_FALSE(m_box->sysItemTypeUpdate("source"));
    EXPECT_EQ(m_desktop.messages,
              (std::vector<std::string>{"Current Operation Canceled: Dont't know system item type Code",
                                        "Current Operation Canceled: Dont't know system item type source"}));
    EXPECT_FALSE(host::isFile(std::string(csSysTblFSrc) + ".DB"));
    EXPECT_FALSE(host::isFile(std::string(csSysTblObjs) + ".DB"));
}

// While its flag is true the forms list is used as it is, whatever
// SYS$FRMS holds by then; once the flag is cleared it is read again.
TEST_F(CatalogRoutines, FormsListIsReloadedOnlyWhenNotCurrent)
{
    catalogueForms();
    ASSERT_TRUE(m_box->sysArrayLoad("Forms"));
    keepFirstFormRecord();
    const std::string first = records("SYS$FRMS").front().at("DBName") +
                              records("SYS$FRMS").front().at("TableName");

    // The flag is still true, so the run covers every form of the loaded list although SYS$FRMS is
    // down to one record.
    ASSERT_TRUE(m_box->sysItemTypeGet("Source"));
    EXPECT_EQ(cataloguedForms().size(), std::size_t(m_options.forms));

    m_main->vbFormsCurrent = false;
    ASSERT_TRUE(m_box->sysItemTypeGet("Source"));
    EXPECT_EQ(cataloguedForms(), std::set<std::string>{first});
    EXPECT_TRUE(m_desktop.messages.empty());
}

TEST_F(CatalogRoutines, AliasesListIsReloadedOnlyWhenNotCurrent)
{
    ASSERT_TRUE(m_box->sysAliasesGet());
    ASSERT_TRUE(m_box->sysArrayLoad("Aliases"));
    {
        host::TCursor tc;
        ASSERT_TRUE(tc.open(csSysTblAlss));
        ASSERT_TRUE(tc.edit());
        // The record is removed through a cursor, which leaves the flag true. The first Get
        // therefore still lists the forms of both aliases, and the second, after the flag is
        // cleared, only those of the first.
        ASSERT_TRUE(tc.locate("DBName", "APP02"));
        ASSERT_TRUE(tc.deleteRecord());
        ASSERT_TRUE(tc.endEdit());
    }
    ASSERT_TRUE(m_box->sysFileTypeGet("*.FSL", csSysTblFrms, csWrkTblFrms));
    EXPECT_EQ(records("SYS$FRMS").size(), std::size_t(m_options.forms));

    m_main->vbAliasesCurrent = false;
    ASSERT_TRUE(m_box->sysFileTypeGet("*.FSL", csSysTblFrms, csWrkTblFrms));
    EXPECT_EQ(records("SYS$FRMS").size(), m_app.aliases[0].forms.size());
}

// The copy of one form's listing names the form by its entry in the list.
TEST_F(CatalogRoutines, PutNamesTheFormOfItsListEntry)
{
    catalogueForms();
    ASSERT_TRUE(m_box->sysArrayLoad("Forms"));
    ASSERT_GE(m_main->vaForms.size(), 3u);
    ASSERT_TRUE(m_box->sysItemTypeGet("UIObjects"));

    // Each call names one missing table beside one that exists, so the message can only be about
    // the missing one. The entries differ, 3 and then 2, to show that the form named follows the
    // last argument.
    EXPECT_FALSE(m_box->sysItemTypePut("UIObjects", csSysTblObjs, ":PROJECT:WRK$NONE", 3));
    EXPECT_FALSE(m_box->sysItemTypePut("UIObjects", ":PROJECT:SYS$NONE", csSysTblAlss, 2));
    EXPECT_EQ(m_desktop.messages,
              (std::vector<std::string>{
                  "Current Operation Canceled: Couldn't open table :PROJECT:WRK$NONE for dir " +
                      m_main->vaForms[3],
                  "Current Operation Canceled: Couldn't open table :PROJECT:SYS$NONE for directory " +
                      m_main->vaForms[2]}));
}

// "Aliases to Exclude" holds 25 characters: a longer entry is refused as it
// is typed, with the host's reason, and never reaches the table; the entries
// that fit are still excluded.
TEST_F(CatalogRoutines, ExclusionLongerThanItsFieldIsRefusedAsTyped)
{
    host::Session &session = host::Session::instance();
    const int frame = m_form.object("SYS_EXCL").id();
    const host::ActionResult refused =
        session.typeRow(m_form, frame, {{"Aliases to Exclude", "APP02" + std::string(21, 'X')}});
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.reason.find("the field holds at most 25"), std::string::npos) << refused.reason;
    ASSERT_TRUE(session.typeRow(m_form, frame, {{"Aliases to Exclude", "APP01"}}).ok);
    ASSERT_TRUE(m_form.endEdit());

    // A single record shows that the refused entry left nothing behind. With APP01 excluded, APP02
    // is the one alias that remains.
    EXPECT_EQ(records("PRJ$EXCL").size(), 1u);
    ASSERT_TRUE(m_box->sysAliasesGet());
    const auto aliases = records("SYS$ALSS");
    ASSERT_EQ(aliases.size(), 1u);
    EXPECT_EQ(aliases.front().at("DBName"), "APP02");
}

} // namespace

} // namespace corvane::test
