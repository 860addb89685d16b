/*
 * Drives the table view window of the Qt desktop with simulated mouse and keyboard input over a
 * table of a million records. The suite writes that table once, and the tests only read it, so
 * they may run in any order. A test opens the view through the desktop, gets an id above zero,
 * reaches the dialog and its model by that id, and closes it again. Cell texts are checked against
 * the record number they were made from, and the model's count of block reads shows how little of
 * the table was fetched.
 */
#include "DialogAnswerer.h"
#include "TempDir.h"

#include "qt/HostWindow.h"
#include "qt/QtDesktop.h"
#include "qt/TableRecordsModel.h"
#include "qt/TableViewDialog.h"

#include "tables/TableWriter.h"

#include "host/HostError.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace host::qt {
namespace {

namespace fs = std::filesystem;

constexpr long largeTable = 1'000'000;

// The longest result, "Record 1000000", has 14 characters and so fits the Name column, declared as
// A20.
std::string recordName(long recNo)
{
    return "Record " + std::to_string(recNo);
}

// One table of a million records, written once for the suite through the
// host's table writer.
class TableViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<corvane::testing::TempDir>("qtview");
        tables::TableWriter writer;
        const Result<> begun =
            writer.begin(s_dir->file("BIG.DB"), {{"No", "I"}, {"Name", "A20"}, {"Note", "M10"}}, {"No"});
        ASSERT_TRUE(begun) << begun.reason();
        for (long recNo = 1; recNo <= largeTable; ++recNo) {
            // Only the last record has a note, so finding it proves that the end of the table was
            // read. Its line break lets the cell text and the tooltip differ.
            const Result<> added = writer.addRow(
                {std::to_string(recNo), recordName(recNo), recNo == largeTable ? "last\nof all" : ""});
            ASSERT_TRUE(added) << added.reason();
        }
        const Result<> committed = writer.commit();
        ASSERT_TRUE(committed) << committed.reason();
    }

    static void TearDownTestSuite() { s_dir.reset(); }

    void SetUp() override
    {
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    // Static because all tests share the one table; TearDownTestSuite lets it go rather than
    // leaving it to the end of the program.
    static std::unique_ptr<corvane::testing::TempDir> s_dir;
    // Declared before the desktop, which takes its address; members are destroyed in reverse, so
    // the window outlives the desktop.
    HostWindow m_window;
    QtDesktop m_desktop{&m_window};
};

std::unique_ptr<corvane::testing::TempDir> TableViewTest::s_dir;

// Asks the model for the display text, not the painted cell, so a row scrolled out of sight can be
// checked too.
QString shownAt(QTableView *view, int row, int column)
{
    return view->model()->index(row, column).data().toString();
}

TEST_F(TableViewTest, MillionRecordsOpenAtOnceAndScrollReadingOnlyWhatIsShown)
{
    const int id = m_desktop.openTableView(s_dir->file("BIG.DB"), "BIG");
    ASSERT_GT(id, 0) << lastError();
    TableViewDialog *dialog = m_desktop.tableView(id);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "BIG");
    EXPECT_TRUE(dialog->isModal());
    QTableView *view = dialog->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(view->model()->rowCount(), largeTable);
    EXPECT_EQ(view->model()->headerData(1, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(shownAt(view, 0, 1), "Record 1");

    // Page down through the middle and jump to the end, as a user drags.
    QScrollBar *scroll = view->verticalScrollBar();
    for (int step = 1; step <= 20; ++step) {
        // Dividing by 20.0 keeps the fraction: step 10 gives half the range and step 20 exactly
        // the maximum.
        scroll->setValue(int(scroll->maximum() * (step / 20.0)));
        // Lets the view handle the scroll and repaint at each stop; otherwise only the last
        // position might ever be drawn.
        QApplication::processEvents();
    }
    const int lastRow = int(largeTable) - 1;
    // rowAt gives -1 for a point below the last row, so this also fails on blank space. The row
    // before the last is accepted too.
    EXPECT_TRUE(view->rowAt(view->viewport()->height() - 2) >= lastRow - 1);
    EXPECT_EQ(shownAt(view, lastRow, 1).toStdString(), recordName(largeTable));
    EXPECT_EQ(shownAt(view, lastRow, 2), "last …");
    EXPECT_EQ(view->model()->index(lastRow, 2).data(Qt::ToolTipRole).toString(), "last\nof all");
    // Rows count from 0 and records from 1, so row 500,000 holds record 500,001.
    EXPECT_EQ(shownAt(view, 500'000, 1).toStdString(), recordName(500'001));
    // A few blocks a screen, never the table.
    EXPECT_LT(dialog->model()->blockReads(), 200);

    m_desktop.closeTableView(id);
    EXPECT_EQ(m_desktop.tableView(id), nullptr);
}

// A sort or filter over the million records runs in the table's SQL, not in
// the view: the view still reads only the rows it shows.
TEST_F(TableViewTest, MillionRecordsSortAndFilterReadingOnlyWhatIsShown)
{
    const int id = m_desktop.openTableView(s_dir->file("BIG.DB"), "BIG");
    ASSERT_GT(id, 0) << lastError();
    TableViewDialog *dialog = m_desktop.tableView(id);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QTableView *view = dialog->view();
    QHeaderView *headings = view->horizontalHeader();
    const QPoint onNo(headings->sectionViewportPosition(0) + 4, headings->height() / 2);
    QTest::mouseClick(headings->viewport(), Qt::LeftButton, {}, onNo);
    // The first click sorts by No ascending, the second turns it round, so record 1,000,000 comes
    // first and record 1 last.
    QTest::mouseClick(headings->viewport(), Qt::LeftButton, {}, onNo);
    ASSERT_EQ(view->model()->rowCount(), largeTable);
    EXPECT_EQ(shownAt(view, 0, 0).toStdString(), std::to_string(largeTable));
    EXPECT_EQ(shownAt(view, int(largeTable) - 1, 1).toStdString(), recordName(1));

    // Matches 99999 and 999990 to 999999, which makes 11, whatever the case of the letters. The
    // descending order stays, so 999999 is row 0 and 99999 is row 10.
    dialog->filterBox()->setText("record 99999");
    QTest::keyClick(dialog->filterBox(), Qt::Key_Return);
    ASSERT_EQ(view->model()->rowCount(), 11);
    EXPECT_EQ(shownAt(view, 0, 1).toStdString(), recordName(999'999));
    EXPECT_EQ(shownAt(view, 10, 1).toStdString(), recordName(99'999));
    EXPECT_EQ(dialog->countLabel()->text(), "11 of 1,000,000 records");
    EXPECT_LT(dialog->model()->blockReads(), 20);
    m_desktop.closeTableView(id);
}

TEST_F(TableViewTest, WaitReturnsWhenTheUserClosesTheView)
{
    const int id = m_desktop.openTableView(s_dir->file("BIG.DB"), "BIG");
    ASSERT_GT(id, 0) << lastError();
    test::DialogAnswerer answerer;
    // Set up before the wait, which returns only once the view is closed.
    answerer.expect("table view BIG", [](QWidget *window) {
        EXPECT_EQ(window->windowTitle(), "BIG");
        QTest::keyClick(window, Qt::Key_Escape);
    });
    m_desktop.waitTableView(id);
    EXPECT_TRUE(answerer.isDone());
    EXPECT_EQ(m_desktop.tableView(id), nullptr);
}

TEST_F(TableViewTest, MissingTableIsRefusedWithItsReason)
{
    // Emptied first so that the reason found below must come from this call.
    setLastError("");
    EXPECT_LT(m_desktop.openTableView(s_dir->file("NOSUCH.DB"), "NOSUCH"), 0);
    EXPECT_FALSE(lastError().empty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
} // namespace host::qt
