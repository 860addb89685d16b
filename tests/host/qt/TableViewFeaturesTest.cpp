/*
 * Drives the table viewer and its memo viewer over a small table written for each test. SetUp
 * writes and commits five records, opens the table through the desktop, and keeps the dialog that
 * results. The tests then sort by clicking headings, filter, copy, export and refresh, and read
 * the rows from the view's model through column(), in the order shown. Sorting and filtering act
 * together, and export takes the result of both. Memo viewers and error boxes are modal, so the
 * answerer is told what to do with them before the action that opens them.
 */
#include "DialogAnswerer.h"
#include "HighlightedWords.h"
#include "TempDir.h"

#include "qt/HostWindow.h"
#include "qt/MemoViewerDialog.h"
#include "qt/QtDesktop.h"
#include "qt/TableRecordsModel.h"
#include "qt/TableViewDialog.h"

#include "tables/TableWriter.h"

#include "host/HostError.h"
#include "FileBytes.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFontInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace host::qt {

using corvane::testing::fileBytes;
namespace {

namespace fs = std::filesystem;

// The CRLF ends matter: the viewer test strips the CRs before it compares, while the export test
// expects them unchanged. The word then stands on the second line, so it is not among the words
// expected from the first.
const char *const methodSource = "method pushButton(var eventInfo Event)\r\n"
                                 "\tif isBlank(self.value) then\r\n"
                                 "\t\treturn ; nothing to do\r\n"
                                 "\tendIf\r\n"
                                 "endMethod";

// A small catalogue-like table, fresh for every test: Form and Object (the
// key), a Name with ties and letter case, and the method source as a memo.
class TableViewFeatures : public ::testing::Test {
protected:
    void SetUp() override
    {
        tables::TableWriter writer;
        // Form and Object together are the key, and the rows below are already in its order, so
        // table order and the order here agree.
        const Result<> begun = writer.begin(
            m_dir.file("CODE.DB"), {{"Form", "A20"}, {"Object", "A20"}, {"Name", "A30"}, {"Source", "M20"}},
            {"Form", "Object"});
        ASSERT_TRUE(begun) << begun.reason();
        // The rows carry the awkward cases: two names that differ in case alone, quotes, a tab, a
        // comma, a line break within a memo, and empty memos.
        const std::vector<std::vector<std::string>> rows{
            {"ORDERS", "btnGo", "pushButton", methodSource},
            {"ORDERS", "fldQty", "a \"quoted\" name", "line one\nline two"},
            {"PARTS", "#Box1", "Pushbutton", ""},
            {"PARTS", "btnStop", "tab\there", "x,y"},
            {"STOCK", "fldName", "arrive", ""},
        };
        for (const auto &row : rows) {
            const Result<> added = writer.addRow(row);
            ASSERT_TRUE(added) << added.reason();
        }
        const Result<> committed = writer.commit();
        ASSERT_TRUE(committed) << committed.reason();

        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        // A positive id stands for success. It has to be exchanged for the dialog, which the test
        // uses but does not delete.
        const int id = m_desktop.openTableView(m_dir.file("CODE.DB"), ":APP:CODE");
        ASSERT_GT(id, 0) << lastError();
        m_dialog = m_desktop.tableView(id);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog));
    }

    QTableView *view() const { return m_dialog->view(); }

    // One column of every row shown.
    QStringList column(int field) const
    {
        // Asks for the whole value, since the display text cuts a memo after its first line and
        // adds an ellipsis.
        QStringList values;
        for (int row = 0; row < view()->model()->rowCount(); ++row)
            values << view()->model()->index(row, field).data(TableRecordsModel::WholeValueRole).toString();
        return values;
    }

    void clickHeading(int field)
    {
        QHeaderView *headings = view()->horizontalHeader();
        // The middle of the heading is clicked because a press near its edge would start to resize
        // the column. The position is in the viewport's coordinates, so the click goes to the
        // viewport.
        const QPoint at(headings->sectionViewportPosition(field) + headings->sectionSize(field) / 2,
                        headings->height() / 2);
        QTest::mouseClick(headings->viewport(), Qt::LeftButton, {}, at);
    }

    void saveScreenshot(QWidget *window, const std::string &name) const
    {
        QApplication::processEvents();
        const QString dir = QStringLiteral(CORVANE_SCREENSHOT_DIR);
        QDir().mkpath(dir);
        const QString file = dir + "/" + QString::fromStdString(name) + ".png";
        EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
    }

    corvane::testing::TempDir m_dir{"qtviewer"};
    HostWindow m_window;
    QtDesktop m_desktop{&m_window};
    TableViewDialog *m_dialog = nullptr;
};

TEST_F(TableViewFeatures, OpensShowingEveryColumnFittedToItsContent)
{
    saveScreenshot(m_dialog, "table-view");
    EXPECT_EQ(view()->horizontalScrollBar()->maximum(), 0) << "a column is off screen";
    const QFontMetrics metrics = view()->fontMetrics();
    EXPECT_GE(view()->columnWidth(2), metrics.horizontalAdvance("a \"quoted\" name"));
    // A memo is measured by what its cell shows, the first line and an ellipsis, not by its whole
    // text.
    EXPECT_GE(view()->columnWidth(3), metrics.horizontalAdvance(
                                          "method pushButton(var eventInfo Event) …"));
    EXPECT_EQ(view()->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    EXPECT_EQ(m_dialog->countLabel()->text(), "5 records");
}

// Each click on a heading goes one step on: ascending, descending, table
// order; ties stay in key order either way, and no column gets selected.
TEST_F(TableViewFeatures, HeadingClicksSortUpThenDownThenBackToTableOrder)
{
    // Object differs in all five records, so this column alone tells which rows are shown and in
    // what order.
    const QStringList tableOrder{"btnGo", "fldQty", "#Box1", "btnStop", "fldName"};
    ASSERT_EQ(column(1), tableOrder);
    clickHeading(2);
    // pushButton and Pushbutton compare as equal, so btnGo stays ahead of #Box1: its key begins
    // with ORDERS, the other's with PARTS.
    EXPECT_EQ(column(1), QStringList({"fldQty", "fldName", "btnGo", "#Box1", "btnStop"}));
    EXPECT_EQ(view()->horizontalHeader()->sortIndicatorSection(), 2);
    EXPECT_EQ(view()->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_TRUE(view()->selectionModel()->selectedIndexes().isEmpty());
    clickHeading(2);
    // Not the ascending list turned round: btnGo is still ahead of #Box1, as the tie keeps key
    // order.
    EXPECT_EQ(column(1), QStringList({"btnStop", "btnGo", "#Box1", "fldName", "fldQty"}));
    EXPECT_EQ(view()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    clickHeading(2);
    EXPECT_EQ(column(1), tableOrder);
    // -1 is no section, so the sort arrow is gone as well.
    EXPECT_EQ(view()->horizontalHeader()->sortIndicatorSection(), -1);
    // Another column starts again from ascending.
    clickHeading(2);
    clickHeading(1);
    EXPECT_EQ(column(1), QStringList({"#Box1", "btnGo", "btnStop", "fldName", "fldQty"}));
    EXPECT_TRUE(view()->selectionModel()->selectedIndexes().isEmpty());
}

TEST_F(TableViewFeatures, FilterKeepsTheRecordsHoldingItsTextInAnyColumn)
{
    // The capitals find both pushButton and Pushbutton, so case does not count in the filter.
    QTest::keyClicks(m_dialog->filterBox(), "PUSHBUTTON");
    QTest::keyClick(m_dialog->filterBox(), Qt::Key_Return);
    EXPECT_EQ(column(1), QStringList({"btnGo", "#Box1"}));
    EXPECT_EQ(m_dialog->countLabel()->text(), "2 of 5 records");
    EXPECT_TRUE(m_dialog->isVisible()) << "Enter in the filter box closed the view";
    saveScreenshot(m_dialog, "table-view-filtered");

    // Sorting keeps the filter; the text is looked for in memos too.
    clickHeading(1);
    EXPECT_EQ(column(1), QStringList({"#Box1", "btnGo"}));
    // These words are in the memo's second line, which the cell does not show, so the filter has
    // to look at the whole value.
    m_dialog->filterBox()->setText("line two");
    QTest::keyClick(m_dialog->filterBox(), Qt::Key_Return);
    EXPECT_EQ(column(1), QStringList({"fldQty"}));
    m_dialog->filterBox()->clear();
    QTest::keyClick(m_dialog->filterBox(), Qt::Key_Return);
    EXPECT_EQ(column(1).size(), 5);
    EXPECT_EQ(m_dialog->countLabel()->text(), "5 records");
}

struct OpenCase {
    const char *name;
    bool byEnter;
};

class MemoViewer : public TableViewFeatures, public ::testing::WithParamInterface<OpenCase> {};

// Method source opens whole, read only, fixed width, its words highlighted.
TEST_P(MemoViewer, ShowsMethodSourceWholeAndHighlighted)
{
    const QModelIndex cell = view()->model()->index(0, 3);
    EXPECT_EQ(cell.data().toString(), "method pushButton(var eventInfo Event) …");
    test::DialogAnswerer answerer;
    answerer.expect("the memo viewer", [&](QWidget *window) {
        auto *viewer = qobject_cast<MemoViewerDialog *>(window);
        ASSERT_NE(viewer, nullptr) << window->windowTitle().toStdString();
        EXPECT_TRUE(viewer->isSource());
        EXPECT_TRUE(viewer->text()->isReadOnly());
        // A text document gives its line breaks as a single LF, so the CRs come off the expected
        // text too.
        EXPECT_EQ(viewer->text()->toPlainText(), QString(methodSource).remove('\r'));
        EXPECT_TRUE(QFontInfo(viewer->text()->font()).fixedPitch());
        // "method", "var" and "then" are the language's; "pushButton" is not.
        EXPECT_EQ(test::boldWordsOfFirstLine(viewer->text()->document()), QStringList({"method", "var"}));
        saveScreenshot(viewer, "memo-viewer");
        QTest::keyClick(viewer, Qt::Key_Escape);
    });
    if (GetParam().byEnter) {
        view()->setCurrentIndex(cell);
        QTest::keyClick(view(), Qt::Key_Return);
    } else {
        // The view takes a double click on the cell that the first press hit.
        const QRect place = view()->visualRect(cell);
        // visualRect is in the viewport's coordinates, so the mouse events go to the viewport and
        // not to the view.
        QTest::mousePress(view()->viewport(), Qt::LeftButton, {}, place.center());
        QTest::mouseRelease(view()->viewport(), Qt::LeftButton, {}, place.center());
        QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, place.center());
    }
    EXPECT_TRUE(answerer.isDone());
    EXPECT_TRUE(m_dialog->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Ways, MemoViewer,
                         ::testing::Values(OpenCase{"Enter", true}, OpenCase{"DoubleClick", false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(TableViewFeatures, PlainMemoShowsWholeAsText)
{
    test::DialogAnswerer answerer;
    answerer.expect("the memo viewer", [&](QWidget *window) {
        auto *viewer = qobject_cast<MemoViewerDialog *>(window);
        ASSERT_NE(viewer, nullptr);
        EXPECT_FALSE(viewer->isSource());
        EXPECT_EQ(viewer->text()->toPlainText(), "line one\nline two");
        viewer->reject();
    });
    m_dialog->showCell(view()->model()->index(1, 3));
    EXPECT_TRUE(answerer.isDone());
}

// A cell holding a tab, a line break or a quote is quoted, inner quotes
// doubled, as spreadsheets paste it.
TEST_F(TableViewFeatures, CopiesTheSelectedCellsAsTabSeparatedText)
{
    QItemSelectionModel *selection = view()->selectionModel();
    QAbstractItemModel *model = view()->model();
    // Rows 1 to 3 by columns 1 to 3 are nine cells; Form, in column 0, is left out.
    selection->select(QItemSelection(model->index(1, 1), model->index(3, 3)),
                      QItemSelectionModel::Select);
    // The empty memo still leaves its tab, so the columns line up. x,y stays bare because a comma
    // does not separate cells here, and the last line has a line break too.
    const QString expected = "fldQty\t\"a \"\"quoted\"\" name\"\t\"line one\nline two\"\n"
                             "#Box1\tPushbutton\t\n"
                             "btnStop\t\"tab\there\"\tx,y\n";
    EXPECT_EQ(m_dialog->selectedText(), expected);
    view()->setFocus();
    QTest::keySequence(view(), QKeySequence::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), expected);
}

// The view as shown (filtered, sorted), with a header; fields quoted as
// RFC 4180 asks, lines ending in CRLF.
TEST_F(TableViewFeatures, ExportsWhatItShowsToCsv)
{
    // Two clicks leave Object descending. The e then drops #Box1, whose record has no e in any
    // column, while the E of ORDERS lets btnGo stay.
    clickHeading(1);
    clickHeading(1);
    m_dialog->filterBox()->setText("e");
    QTest::keyClick(m_dialog->filterBox(), Qt::Key_Return);
    const std::string file = m_dir.file("out.csv");
    ASSERT_TRUE(m_dialog->exportTo(QString::fromStdString(file)));
    // Unlike in the copied text, the tab needs no quotes here but the comma does. Records end in
    // CRLF, while a line break inside a quoted memo is written as stored.
    EXPECT_EQ(fileBytes(file), "Form,Object,Name,Source\r\n"
                               "ORDERS,fldQty,\"a \"\"quoted\"\" name\",\"line one\nline two\"\r\n"
                               "STOCK,fldName,arrive,\r\n"
                               "PARTS,btnStop,tab\there,\"x,y\"\r\n"
                               "ORDERS,btnGo,pushButton,\"" + std::string(methodSource) + "\"\r\n");
}

TEST_F(TableViewFeatures, ExportIntoAMissingDirectorySaysWhy)
{
    test::DialogAnswerer answerer;
    QString told;
    // The error box appears within exportTo, which returns false once it is closed.
    answerer.expect("the error", [&](QWidget *window) {
        told = window->windowTitle();
        QTest::keyClick(window, Qt::Key_Escape);
    });
    EXPECT_FALSE(m_dialog->exportTo(QString::fromStdString(m_dir.file("no/such/dir/out.csv"))));
    EXPECT_TRUE(answerer.isDone());
    EXPECT_EQ(told, "Export CSV");
}

TEST_F(TableViewFeatures, RefreshShowsRecordsAddedSince)
{
    m_dialog->filterBox()->setText("btn");
    QTest::keyClick(m_dialog->filterBox(), Qt::Key_Return);
    ASSERT_EQ(column(1).size(), 2);
    // A separate cursor writes to the same table while the view is open, so the refresh has to
    // fetch the new record. ZED sorts after STOCK, which puts it last in key order.
    TCursor cursor;
    ASSERT_TRUE(cursor.open(m_dir.file("CODE.DB")));
    ASSERT_TRUE(cursor.edit());
    ASSERT_TRUE(cursor.insertRecord());
    cursor.setFieldValue("Form", "ZED");
    cursor.setFieldValue("Object", "btnNew");
    ASSERT_TRUE(cursor.endEdit()) << lastError();
    QTest::mouseClick(m_dialog->refreshButton(), Qt::LeftButton);
    // The filter survives the refresh: btnNew matches and is added, which makes 3 shown, and the
    // table now counts 6.
    EXPECT_EQ(column(1), QStringList({"btnGo", "btnStop", "btnNew"}));
    EXPECT_EQ(m_dialog->countLabel()->text(), "3 of 6 records");
}

} // namespace
} // namespace host::qt
