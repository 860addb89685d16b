/*
 * Checks how cursors and table frames follow each other on an open EVENTS form. The tests act as
 * the user through Session or as a handler through TCursor, then read the result back from a
 * cursor, a field or the FrameView of a frame. All of them start from the fixture's records with
 * the form on order A1, which the expected rows depend on.
 */
#include "ScriptFixture.h"

#include "host/frontend/Session.h"

#include "host/HostError.h"
#include "host/Tables.h"
#include "host/frontend/Reset.h"

namespace host::test {

namespace {

// TCursor::attach and UIObject::moveToRecord on the table frames of a
// running EVENTS form: ORDERS shows the master, LINES its details.
class FrameCursor : public ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        prepare();
        ASSERT_EQ(Session::instance().openForm(m_dir.file("EVENTS.FSL"), WinStyleDefault, &m_form),
                  Session::OpenOutcome::Opened)
            << lastError();
    }
    void TearDown() override
    {
        // Reset before the base teardown, while the form's directory still exists: m_dir is
        // destroyed only with the fixture object.
        resetHost();
        ScriptFixture::TearDown();
    }

    Form m_form;
};

TEST_F(FrameCursor, AttachStandsOnTheFramesTableAndRecord)
{
    // Rows count from 0, so row 1 is the second order, B2. LINES follows its master, which is why
    // its cursor then stands on Bolt.
    ASSERT_TRUE(Session::instance().selectRow(m_form, m_form.object("ORDERS").id(), 1).ok);
    TCursor orders;
    ASSERT_TRUE(orders.attach(m_form.object("ORDERS"))) << lastError();
    EXPECT_EQ(orders.fieldValue("Order No"), "B2");
    TCursor lines;
    ASSERT_TRUE(lines.attach(m_form.object("LINES"))) << lastError();
    EXPECT_EQ(lines.fieldValue("Item"), "Bolt");
}

TEST_F(FrameCursor, MoveToRecordMovesTheMasterAndItsDetails)
{
    // This cursor is opened on its own, apart from the frame; locating B2 with it does not move
    // the form until moveToRecord() is called.
    TCursor orders;
    ASSERT_TRUE(orders.open(":TEST:ORDERS"));
    ASSERT_TRUE(orders.locate("Order No", "B2"));
    EXPECT_TRUE(m_form.object("ORDERS").moveToRecord(orders)) << lastError();
    EXPECT_EQ(m_form.object("fldOrder").value(), "B2");
    const FrameView lines = Session::instance().frame(m_form, m_form.object("LINES").id());
    ASSERT_EQ(lines.rows.size(), 1u);
    EXPECT_EQ(lines.rows[0].values[0], "Bolt");
}

TEST_F(FrameCursor, MoveToRecordOfAnotherTableFails)
{
    TCursor lines;
    ASSERT_TRUE(lines.open(":TEST:LINES"));
    // A wrong table is reported by false and lastError(), not by an exception, and the form stays
    // on A1.
    EXPECT_FALSE(m_form.object("ORDERS").moveToRecord(lines));
    EXPECT_NE(lastError().find("not on the table frame's table"), std::string::npos) << lastError();
    EXPECT_EQ(m_form.object("fldOrder").value(), "A1");
}

TEST_F(FrameCursor, MoveToARecordTheFrameDoesNotShowFails)
{
    TCursor lines;
    ASSERT_TRUE(lines.open(":TEST:LINES"));
    // Bolt is record 2 of the table but belongs to B2. With the master on A1 the frame holds only
    // Nut, so there is no row to move to.
    ASSERT_TRUE(lines.locate("Item", "Bolt"));
    EXPECT_FALSE(m_form.object("LINES").moveToRecord(lines));
    EXPECT_NE(lastError().find("does not show record 2"), std::string::npos) << lastError();
}

TEST_F(FrameCursor, OnlyATableFrameCanBeAttachedOrMoved)
{
    TCursor cursor;
    EXPECT_FALSE(cursor.attach(m_form.object("fldOrder")));
    TCursor orders;
    ASSERT_TRUE(orders.open(":TEST:ORDERS"));
    // The two calls fail differently on a field: attach() returns false, while moveToRecord()
    // throws.
    EXPECT_THROW(m_form.object("fldOrder").moveToRecord(orders), HostError);
}

// A frame shows its table as it is after the user's next action, whatever
// wrote into it meanwhile: a handler's own cursor, another program.
TEST_F(FrameCursor, FrameShowsWhatWasWrittenIntoItsTableMeanwhile)
{
    const int linesId = m_form.object("LINES").id();
    TCursor lines;
    ASSERT_TRUE(lines.open(":TEST:LINES"));
    ASSERT_TRUE(lines.edit());
    ASSERT_TRUE(lines.insertRecord());
    lines.setFieldValue("Order No", "A1");
    lines.setFieldValue("Item", "Washer");
    ASSERT_TRUE(lines.endEdit());
    // Entering a field is the user action that makes the frame read its table again. A1 then has
    // two lines, Nut and the new Washer.
    ASSERT_TRUE(Session::instance().enter(m_form, m_form.object("fldOrder").id()).ok);
    FrameView shown = Session::instance().frame(m_form, linesId);
    ASSERT_EQ(shown.rows.size(), 2u);
    EXPECT_EQ(shown.rows[1].values[0], "Washer");

    // Here empty() deletes the table's records; it is not a question whether there are any.
    ASSERT_TRUE(lines.empty()) << lastError();
    ASSERT_TRUE(Session::instance().leave(m_form, m_form.object("fldOrder").id()).ok);
    shown = Session::instance().frame(m_form, linesId);
    EXPECT_TRUE(shown.rows.empty());
    // A frame without rows has no current row, which is shown as -1 and not as 0.
    EXPECT_EQ(shown.currentRow, -1);
}

} // namespace

} // namespace host::test
