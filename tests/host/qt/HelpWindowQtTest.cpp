/*
 * Checks the layout of the TIP$BOOK help form: column widths of its topic grid, tool tips for cut
 * titles and the way its memo follows the window's size. The fixture opens the form as a user
 * does, by a button of the main form, and waits until the front end shows it. Sizes are compared
 * with the grid's own font metrics, so the tests do not depend on a certain font.
 */
#include "QtFormFixture.h"

#include "qt/FieldView.h"
#include "qt/FormSubWindow.h"
#include "qt/FormWindow.h"
#include "qt/TableFrameView.h"

#include "host/frontend/Session.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QToolTip>

namespace host::qt::test {
namespace {

class HelpWindowQt : public QtMainFormFixture {
protected:
    void SetUp() override
    {
        QtMainFormFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        auto *help = widget<QPushButton>(m_main, "boxCatalog.btnProperties1");
        ASSERT_NE(help, nullptr);
        QTest::mouseClick(help, Qt::LeftButton);
        m_help = Session::instance().find("TIP$BOOK");
        ASSERT_TRUE(m_help.isAssigned());
        // The session can know the form before the front end has a window for it, and widget()
        // below looks inside that window.
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownForm(m_help) != nullptr; }));
        m_topics = widget<TableFrameView>(m_help, "SYS_HELP");
        ASSERT_NE(m_topics, nullptr);
    }

    Form m_help;
    TableFrameView *m_topics = nullptr;
};

// Every level and title shows whole in the grid's font; the columns keep
// the form's proportions otherwise (Title the wide one).
TEST_F(HelpWindowQt, TopicColumnsFitTheirTexts)
{
    saveScreenshot("help-columns");
    QAbstractItemModel *rows = m_topics->model();
    // Guards the loop below, which would pass without checking anything if the grid had no rows.
    ASSERT_GE(rows->rowCount(), 5);
    const QFontMetrics metrics = m_topics->fontMetrics();
    for (int row = 0; row < rows->rowCount(); ++row)
        for (int column = 0; column < 2; ++column) {
            const QString text = rows->index(row, column).data().toString();
            EXPECT_GE(m_topics->columnWidth(column), metrics.horizontalAdvance(text))
                << text.toStdString();
        }
    // The heading is measured with the header's own font metrics, which can differ from those of
    // the cells.
    EXPECT_GE(m_topics->columnWidth(0),
              m_topics->horizontalHeader()->fontMetrics().horizontalAdvance("Level"));
    EXPECT_GT(m_topics->columnWidth(1), m_topics->columnWidth(0));
    // Fitting the columns must leave them adjustable: in Interactive mode the user can still drag
    // their borders.
    EXPECT_EQ(m_topics->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
}

// A cut text shows whole in its tip; one that fits has none.
TEST_F(HelpWindowQt, CutTitleShowsWholeInItsTip)
{
    m_topics->horizontalHeader()->resizeSection(1, 30);
    const QModelIndex cut = m_topics->model()->index(0, 1);
    const QString title = cut.data().toString();
    // Proves that the title really is cut at 30 pixels; if it fitted, the tip would rightly be
    // absent.
    ASSERT_GT(m_topics->fontMetrics().horizontalAdvance(title), 30);
    EXPECT_EQ(m_topics->columnWidth(1), 30) << "the user's width was not kept";
    const QPoint at = m_topics->visualRect(cut).center();
    QHelpEvent tip(QEvent::ToolTip, at, m_topics->viewport()->mapToGlobal(at));
    // Sending the event straight to the viewport skips the hover delay. It needs the point in both
    // viewport and screen coordinates.
    QApplication::sendEvent(m_topics->viewport(), &tip);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), title);

    m_topics->horizontalHeader()->resizeSection(1, 400);
    // The point lies about 15 pixels into the column, so it is still on the same title after the
    // column is widened to 400 and can be used again.
    QHelpEvent fits(QEvent::ToolTip, at, m_topics->viewport()->mapToGlobal(at));
    QApplication::sendEvent(m_topics->viewport(), &fits);
    // Qt hides a tool tip after a short delay, so its absence is waited for and not checked at
    // once.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
}

// The memo grows with a window the user makes larger, until the window
// gets the focus and the form puts itself back at its own size.
TEST_F(HelpWindowQt, MemoGrowsWithTheWindowUntilTheFormPutsItBack)
{
    FormSubWindow *window = m_frontEnd->subWindow(m_help);
    auto *memo = widget<FieldView>(m_help, "Memo");
    ASSERT_NE(window, nullptr);
    ASSERT_NE(memo, nullptr);
    const QSize placed = memo->size();
    const QSize topics = m_topics->size();
    window->resize(window->size() + QSize(160, 90));
    QApplication::processEvents();
    // The memo takes the whole growth, 160 pixels across and 90 down, while the topic grid keeps
    // its size.
    EXPECT_EQ(memo->size(), placed + QSize(160, 90));
    EXPECT_TRUE(memo->memo()->isVisible());
    EXPECT_EQ(m_topics->size(), topics);
    saveScreenshot("help-resized");

    // Giving the form the focus makes it restore its own size, so the memo must return to exactly
    // the size noted before the resize.
    ASSERT_TRUE(Session::instance().focus(m_help).ok);
    QApplication::processEvents();
    EXPECT_EQ(memo->size(), placed);
}

} // namespace
} // namespace host::qt::test
