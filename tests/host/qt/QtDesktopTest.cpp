/*
 * Drives the Qt desktop against a host window and checks what a user would see: message boxes, the
 * modal array list and the status line during a run. Calls that open a modal window do not return
 * until it is closed, so those tests first give the answerer a function that inspects and closes
 * the window, then make the call, then check that the answerer is done. The status test works with
 * the window system's event queue instead, as it needs input that is still waiting.
 */
#include "DialogAnswerer.h"

#include "qt/ArrayViewDialog.h"
#include "qt/HostWindow.h"
#include "qt/QtDesktop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

namespace host::qt {
namespace {

using test::DialogAnswerer;

class QtDesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    // The window comes before the desktop because members are built in this order and the desktop
    // is handed its address; it also outlives the desktop on the way down.
    HostWindow m_window;
    QtDesktop m_desktop{&m_window};
};

struct MessageCase {
    const char *name;
    MessageKind kind;
    const char *press; // a button's text, or "Escape" or "Enter"
    const char *answer;
    QMessageBox::Icon icon;
};

class MessageBoxCases : public QtDesktopTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(MessageBoxCases, ShowsCaptionTextAndButtonsAndAnswersTheChosenOne)
{
    const MessageCase &c = GetParam();
    const QString caption = "Getting Forms Canceled";
    const QString text = "Table :PROJECT:SYS$FRMS could not be emptied";
    DialogAnswerer answerer;
    answerer.expect("message box", [&](QWidget *window) {
        auto *box = qobject_cast<QMessageBox *>(window);
        // A failed ASSERT in here leaves just this function, not the test, so the answer at its
        // end would then not be given.
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), caption);
        EXPECT_EQ(box->text(), text);
        EXPECT_EQ(box->icon(), c.icon);
        QStringList buttons;
        // The & marks a button's shortcut letter, and the order of buttons varies with the
        // platform's style, so the texts are stripped and sorted before they are compared.
        for (QAbstractButton *button : box->buttons())
            buttons << button->text().remove('&');
        buttons.sort();
        EXPECT_EQ(buttons, c.kind == MessageKind::YesNoCancel
                               ? QStringList({"Cancel", "No", "Yes"})
                               : QStringList({"OK"}));
        if (QString(c.press) == "Escape")
            QTest::keyClick(box, Qt::Key_Escape);
        else if (QString(c.press) == "Enter")
            QTest::keyClick(box, Qt::Key_Return);
        else
            DialogAnswerer::clickButton(box, c.press);
    });
    EXPECT_EQ(m_desktop.message(c.kind, caption.toStdString(), text.toStdString()), c.answer);
    EXPECT_TRUE(answerer.isDone());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MessageBoxCases,
    ::testing::Values(
        MessageCase{"InfoOk", MessageKind::Info, "OK", "OK", QMessageBox::Information},
        MessageCase{"StopOk", MessageKind::Stop, "OK", "OK", QMessageBox::Critical},
        MessageCase{"StopEscape", MessageKind::Stop, "Escape", "OK", QMessageBox::Critical},
        MessageCase{"HostErrorOk", MessageKind::HostError, "OK", "OK", QMessageBox::Warning},
        MessageCase{"QuestionYes", MessageKind::YesNoCancel, "Yes", "Yes", QMessageBox::Question},
        MessageCase{"QuestionNo", MessageKind::YesNoCancel, "No", "No", QMessageBox::Question},
        MessageCase{"QuestionCancel", MessageKind::YesNoCancel, "Cancel", "Cancel",
                    QMessageBox::Question},
        MessageCase{"QuestionEscape", MessageKind::YesNoCancel, "Escape", "Cancel",
                    QMessageBox::Question},
        // Enter never answers Yes by accident.
        MessageCase{"QuestionEnterMeansNo", MessageKind::YesNoCancel, "Enter", "No",
                    QMessageBox::Question},
        MessageCase{"StopEnter", MessageKind::Stop, "Enter", "OK", QMessageBox::Critical}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(QtDesktopTest, ArrayViewIsAModalListUnderItsTitle)
{
    DialogAnswerer answerer;
    answerer.expect("array view", [](QWidget *window) {
        auto *view = qobject_cast<ArrayViewDialog *>(window);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->windowTitle(), "Forms");
        EXPECT_TRUE(view->isModal());
        QStringList shown;
        for (int row = 0; row < view->list()->count(); ++row)
            shown << view->list()->item(row)->text();
        // The & in the first name has to come through as it stands, not be taken for a shortcut
        // mark.
        EXPECT_EQ(shown, QStringList({":PROJECT:CORV&APP.FSL", ":APP:ORDERS.FSL"}));
        QTest::keyClick(view, Qt::Key_Escape);
    });
    m_desktop.arrayView("Forms", {":PROJECT:CORV&APP.FSL", ":APP:ORDERS.FSL"});
    EXPECT_TRUE(answerer.isDone());
}

// A widget that counts its paint events.
class PaintCounter : public QLineEdit {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        QLineEdit::paintEvent(event);
    }
};

TEST_F(QtDesktopTest, StatusRepaintsButHoldsUserInputBackUntilTheRunEnds)
{
    // Adding the field to the workspace hands it to the subwindow, which deletes it with the
    // window.
    auto *field = new PaintCounter;
    QMdiSubWindow *child = m_window.workspace()->addSubWindow(field);
    child->show();
    m_window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }));

    // The user presses a key while a run is busy: it waits in the window
    // system's queue.
    QWindow *window = m_window.windowHandle();
    // Asynchronous delivery leaves the key in the queue; a synchronous one would reach the field
    // at once and there would be nothing to hold back.
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    // update() merely schedules a paint, so a higher count after status() shows that the call
    // itself let the window repaint.
    const int paintsBefore = field->paints;
    field->update();

    m_desktop.status("Getting Forms");
    EXPECT_EQ(m_window.statusText(), "Getting Forms");
    EXPECT_GT(field->paints, paintsBefore);
    EXPECT_EQ(field->text(), "");
    // No override cursor counts as an arrow here, so a missing one fails the comparison instead of
    // being dereferenced.
    EXPECT_EQ(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape()
                                             : Qt::ArrowCursor,
              Qt::BusyCursor);

    m_desktop.status("");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Once the run is over, the held key reaches the field with the next
    // input (its release).
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a");
    // Waiting runs the event loop, which is what hands the queued events over.
    EXPECT_TRUE(QTest::qWaitFor([&] { return field->text() == "a"; }));
}

} // namespace
} // namespace host::qt
