/*
 * Drives a real HostWindow through its menus, speedbar, status line, child windows and saved
 * geometry. The fixture builds a new window for each of its tests and shows it first, because
 * visibility checks and simulated keys need a window that is on screen. The last test stands
 * outside the fixture, since it has to clear the settings file before a window is constructed and
 * needs two windows in turn.
 */
#include "qt/HostWindow.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QScreen>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace host::qt {
namespace {

// The texts keep their '&' marks and the bar's order, so a comparison also pins the accelerators
// and the sequence.
QStringList entryTexts(const QMenuBar *bar)
{
    QStringList texts;
    for (const QAction *entry : bar->actions())
        texts << entry->text();
    return texts;
}

class HostWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window.show();
        // A fatal failure in SetUp keeps the test body from running against a window that never
        // appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    HostWindow m_window;
};

TEST_F(HostWindowTest, HasItsOwnNameMenusAndSpeedBar)
{
    EXPECT_EQ(m_window.windowTitle(), "Corvane Host");
    EXPECT_EQ(entryTexts(m_window.menuBar()), QStringList({"&File", "&Window", "&Help"}));
    // An icon would take the place of the entry's text.
    for (const QAction *entry : m_window.menuBar()->actions())
        EXPECT_TRUE(entry->icon().isNull()) << entry->text().toStdString();
    // The speedbar offers the menu bar's commands.
    for (QAction *command : {m_window.openFormAction(), m_window.openTableAction(),
                             m_window.exitAction(), m_window.aboutAction(),
                             m_window.windowsAction()})
        EXPECT_TRUE(m_window.speedBar()->actions().contains(command))
            << command->text().toStdString();
    // The speedbar makes a button of its own for the action, so the menu is looked up on that
    // widget.
    auto *windows =
        qobject_cast<QToolButton *>(m_window.speedBar()->widgetForAction(m_window.windowsAction()));
    ASSERT_NE(windows, nullptr);
    EXPECT_EQ(windows->menu(), m_window.windowMenu());
    EXPECT_TRUE(m_window.speedBar()->isVisible());
}

TEST_F(HostWindowTest, FormMenuReplacesHostMenuUntilRestored)
{
    // The menu and the actions belong to this test and are destroyed before the fixture's window.
    // A QAction takes itself off the widgets that hold it when it is destroyed.
    QMenu functions("&Functions");
    QAction *catalog = functions.addAction("Catalog &Components");
    QAction quit("&Quit");
    QSignalSpy quitChosen(&quit, &QAction::triggered);

    m_window.showFormMenu({functions.menuAction(), &quit});
    EXPECT_FALSE(m_window.isHostMenuShown());
    EXPECT_EQ(entryTexts(m_window.menuBar()), QStringList({"&Functions", "&Quit"}));

    // A command on the bar itself answers its Alt+letter accelerator.
    QTest::keyClick(&m_window, Qt::Key_Q, Qt::AltModifier);
    EXPECT_EQ(quitChosen.count(), 1);

    m_window.showHostMenu();
    EXPECT_TRUE(m_window.isHostMenuShown());
    EXPECT_EQ(entryTexts(m_window.menuBar()), QStringList({"&File", "&Window", "&Help"}));
    // The form's actions outlive the swap.
    EXPECT_EQ(catalog->text(), "Catalog &Components");
    // With the host menu back, Alt+Q must no longer reach the form's action, so the count stays at
    // 1.
    QTest::keyClick(&m_window, Qt::Key_Q, Qt::AltModifier);
    EXPECT_EQ(quitChosen.count(), 1);
}

TEST_F(HostWindowTest, PlacesChildWindowsInTwips)
{
    // The workspace takes ownership of the sub-window and the widget in it, so nothing is deleted
    // here.
    QMdiSubWindow *child = m_window.workspace()->addSubWindow(new QWidget);
    child->show();
    m_window.placeChild(child, Twips(720), Twips(720), Twips(8100), Twips(4500));
    const PixelScale scale = m_window.scale();
    // The frame's corner is the place; the size is what the frame holds.
    EXPECT_EQ(child->pos(), QPoint(scale.toPixelsX(Twips(720)), scale.toPixelsY(Twips(720))));
    EXPECT_EQ(child->widget()->size(),
              QSize(scale.toPixelsX(Twips(8100)), scale.toPixelsY(Twips(4500))));
}

TEST_F(HostWindowTest, WindowMenuListsAndActivatesOpenWindows)
{
    auto addChild = [this](const QString &title) {
        auto *content = new QWidget;
        content->setWindowTitle(title);
        QMdiSubWindow *child = m_window.workspace()->addSubWindow(content);
        child->show();
        return child;
    };
    QMdiSubWindow *orders = addChild("Orders & Lines");
    // A second window shown after Orders, so that Orders being active at the end can come from its
    // menu entry.
    addChild("Help");

    // Emitting the signal by hand stands in for opening the menu, which would put a pop-up on
    // screen. The entries are read only after it.
    emit m_window.windowMenu()->aboutToShow();
    QAction *ordersEntry = nullptr;
    // An entry is a numbered mnemonic and the title with its '&' doubled, so "Orders & Lines"
    // becomes "&1 Orders && Lines" and is drawn with a single '&'.
    for (QAction *entry : m_window.windowMenu()->actions())
        if (entry->text() == "&1 Orders && Lines")
            ordersEntry = entry;
    ASSERT_NE(ordersEntry, nullptr);
    ordersEntry->trigger();
    EXPECT_EQ(m_window.workspace()->activeSubWindow(), orders);
}

TEST_F(HostWindowTest, SpeedBarAndStatusLine)
{
    m_window.setSpeedBarShown(false);
    EXPECT_FALSE(m_window.speedBar()->isVisible());
    m_window.setSpeedBarShown(true);
    EXPECT_TRUE(m_window.speedBar()->isVisible());

    m_window.showStatus("Getting Forms");
    EXPECT_EQ(m_window.statusText(), "Getting Forms");
    m_window.showStatus("");
    EXPECT_EQ(m_window.statusText(), "Ready");
}

TEST_F(HostWindowTest, StatusLineComesBackAfterAMenuTip)
{
    m_window.showStatus("Getting Forms");
    // A status tip is a temporary message, which hides the bar's ordinary widgets. The test holds
    // on to the label itself to see it shown again.
    auto *shown = m_window.statusBar()->findChild<QLabel *>();
    ASSERT_NE(shown, nullptr);
    // Hovering a command shows its tip over the status; moving off clears it.
    QStatusTipEvent tip(m_window.openTableAction()->statusTip());
    QApplication::sendEvent(&m_window, &tip);
    EXPECT_EQ(m_window.statusBar()->currentMessage(), m_window.openTableAction()->statusTip());
    QStatusTipEvent away{QString()};
    QApplication::sendEvent(&m_window, &away);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->text(), "Getting Forms");
}

// Find in Source is reached from the status bar and by Ctrl+Shift+F while
// a form's menu bar is shown, and from the host's File menu.
TEST_F(HostWindowTest, FindInSourceStaysReachableUnderAFormsMenu)
{
    // One spy counts both routes: the shortcut brings it to 1, the button's click to 2.
    QSignalSpy requested(&m_window, &HostWindow::findInSourceRequested);
    QMenu functions("&Functions");
    m_window.showFormMenu({functions.menuAction()});
    QTest::keyClick(&m_window, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(requested.count(), 1);

    auto *button = m_window.statusBar()->findChild<QToolButton *>("findInSourceButton");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->text(), "Find in Source");
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(requested.count(), 2);

    m_window.showHostMenu();
    // The front entry is the File menu only because the host's bar was put back just before.
    QMenu *file = m_window.menuBar()->actions().front()->menu();
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->actions().contains(m_window.findInSourceAction()));
}

// The host window opens where the user last left it; at first over most of
// the screen.
TEST(HostWindowPlace, OpensOverMostOfTheScreenThenWhereItWasLeft)
{
    // Removed here so that no earlier place is restored, and again at the end so that this one is
    // not left behind.
    QFile::remove(HostWindow::settingsFile());
    QRect left;
    {
        HostWindow first;
        const QRect screen = first.screen()->availableGeometry();
        // In whole numbers, a screen 1920 pixels wide asks for at least 1920 * 3 / 4 = 1440.
        EXPECT_GE(first.width(), screen.width() * 3 / 4);
        EXPECT_GE(first.height(), screen.height() * 3 / 4);
        EXPECT_TRUE(screen.contains(first.geometry()));
        first.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
        first.setGeometry(QRect(first.geometry().topLeft() + QPoint(30, 20), QSize(640, 480)));
        // Read back from the window, because a window system may adjust the geometry it is asked
        // for.
        left = first.geometry();
        first.close();
    }
    EXPECT_TRUE(QFile::exists(HostWindow::settingsFile()));
    HostWindow again;
    // The second window is compared without being shown, so the saved place must already be taken
    // up on construction.
    EXPECT_EQ(again.geometry().size(), left.size());
    EXPECT_EQ(again.geometry().topLeft(), left.topLeft());
    QFile::remove(HostWindow::settingsFile());
}

} // namespace
} // namespace host::qt
