/*
 * Checks how an open form copes with a table file that is missing at first and returns later. A
 * test puts the file away, opens the form, lets the user or a handler act, renames the file back
 * and acts again. The calls have to come in that order, because the form must open without the
 * table for the case to arise. Results are read from the frames, from Session's change notices and
 * from the table itself.
 */
#include "ScriptFixture.h"

#include "host/frontend/Session.h"
#include "tables/TableFileCache.h"

#include "host/HostError.h"
#include "host/Tables.h"
#include "host/frontend/Reset.h"

#include <filesystem>

namespace host::test {

namespace {

// A running EVENTS form whose table was away when it opened, and is back.
class UnshownTable : public ScriptFixture {
protected:
    // The form is not opened here, since each test first has to put a table away.
    void SetUp() override
    {
        ScriptFixture::SetUp();
        prepare();
    }
    void TearDown() override
    {
        resetHost();
        ScriptFixture::TearDown();
    }

    void putAway(const std::string &table)
    {
        // The cache must let go of the file before the rename. An open file can remain usable
        // under its new name, and then the table would not really be away.
        const Result<> released = tables::TableFileCache::instance().release(file(table));
        ASSERT_TRUE(released) << released.reason();
        std::filesystem::rename(file(table), file(table) + ".away");
    }
    void bringBack(const std::string &table)
    {
        std::filesystem::rename(file(table) + ".away", file(table));
    }
    std::string file(const std::string &table) const { return m_dir.file(table + ".DB"); }

    void openEvents()
    {
        ASSERT_EQ(Session::instance().openForm(m_dir.file("EVENTS.FSL"), WinStyleDefault, &m_form),
                  Session::OpenOutcome::Opened)
            << lastError();
    }
    std::size_t rows(const std::string &frame) const
    {
        return Session::instance().frame(m_form, m_form.object(frame).id()).rows.size();
    }

    Form m_form;
};

TEST_F(UnshownTable, TypingIntoItsFramePicksItUp)
{
    putAway("LINES");
    openEvents();
    const int lines = m_form.object("LINES").id();
    // The typing is answered with ok even though the table is away; that nothing was taken shows
    // in the missing row and in the form not being in edit mode.
    ASSERT_TRUE(Session::instance().typeRow(m_form, lines, {{"Item", "Washer"}}).ok);
    EXPECT_EQ(rows("LINES"), 0u);
    EXPECT_FALSE(m_form.isEdit());

    bringBack("LINES");
    ASSERT_TRUE(Session::instance().typeRow(m_form, lines, {{"Item", "Washer"}}).ok);
    // Nut, the one line of order A1, and the typed Washer.
    EXPECT_EQ(rows("LINES"), 2u);
    ASSERT_TRUE(m_form.endEdit()) << lastError();
    TCursor posted;
    ASSERT_TRUE(posted.open(file("LINES")));
    // The table also holds Bolt of order B2, which the frame does not show, so posting makes three
    // records.
    EXPECT_EQ(posted.nRecords(), 3);
}

TEST_F(UnshownTable, TheUsersNextActionPicksItUpAndTellsTheFrontEnds)
{
    putAway("LINES");
    openEvents();
    // The button opens the other form, which becomes the active one. Giving the focus back to this
    // form below is then a real user action.
    ASSERT_TRUE(Session::instance().press(m_form, m_form.object("btnOther").id()).ok);
    ASSERT_NE(Session::instance().activeForm().instance(), m_form.instance());
    bringBack("LINES");

    const int lines = m_form.object("LINES").id();
    int rowChanges = 0;
    const int listener = Session::instance().subscribe([&](const Change &change) {
        // Only row changes of the LINES frame count, so notices about other objects cannot satisfy
        // the test.
        if (change.kind == Change::Kind::Rows && change.objectId == lines)
            ++rowChanges;
    });
    ASSERT_TRUE(Session::instance().focus(m_form).ok);
    // The listener writes to the local rowChanges by reference, so it is removed before that
    // variable goes out of scope.
    Session::instance().unsubscribe(listener);
    // How many notices are sent is left open; at least one must reach the front ends.
    EXPECT_GE(rowChanges, 1);
    ASSERT_EQ(rows("LINES"), 1u);
    EXPECT_EQ(Session::instance().frame(m_form, lines).rows[0].values[0], "Nut");
}

// A change of rows takes away the cell a user is typing into: while the
// table is away, trying it again tells the front ends nothing.
TEST_F(UnshownTable, WhileItIsAwayUserActionsLeaveTheFramesAlone)
{
    putAway("LINES");
    openEvents();
    int rowChanges = 0;
    const int listener = Session::instance().subscribe([&](const Change &change) {
        // Row changes of any object count here, as none at all is expected.
        rowChanges += change.kind == Change::Kind::Rows;
    });
    ASSERT_TRUE(Session::instance().enter(m_form, m_form.object("LINES.Item").id()).ok);
    ASSERT_TRUE(Session::instance().typeValue(m_form, m_form.object("LINES.Item").id(), "Nut").ok);
    Session::instance().unsubscribe(listener);
    EXPECT_EQ(rowChanges, 0);
}

TEST_F(UnshownTable, MasterFieldRefusesAValueUntilItsTableIsBack)
{
    putAway("ORDERS");
    openEvents();
    try {
        m_form.object("fldOrder").setValue("C3");
        // Reached only if setValue() did not throw, which is the failure this test looks for.
        ADD_FAILURE() << "the value was taken";
    } catch (const HostError &refused) {
        EXPECT_NE(std::string(refused.what()).find(file("ORDERS") + ": no such table"),
                  std::string::npos)
            << refused.what();
    }
    // The refused value must not stay behind in the field.
    EXPECT_EQ(m_form.object("fldOrder").value(), "");

    bringBack("ORDERS");
    // C3 is not among the stored orders. ORDERS still has two rows afterwards, so the value
    // changes the current order's key and adds no record, and one line remains shown in LINES.
    m_form.object("fldOrder").setValue("C3");
    EXPECT_EQ(m_form.object("fldOrder").value(), "C3");
    EXPECT_EQ(rows("ORDERS"), 2u);
    EXPECT_EQ(rows("LINES"), 1u);
}

} // namespace

} // namespace host::test
