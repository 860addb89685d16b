/*
 * Sends keys to the main form and its help window and watches the session for the outcome. One
 * test presses the focused help button with three different keys; the others press Esc, which must
 * close the help window but leave the main form open. openHelpWithKey is the shared way in to the
 * help window.
 */
#include "QtFormFixture.h"

#include "qt/FormWindow.h"

#include "host/frontend/Session.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace host::qt::test {
namespace {

class KeyboardQt : public QtMainFormFixture {
protected:
    // Failures are recorded with EXPECT because ASSERT needs a function returning void. Callers
    // therefore have to check isAssigned() on the result before using it.
    Form openHelpWithKey(Qt::Key key)
    {
        auto *help = widget<QPushButton>(m_main, "boxCatalog.btnProperties1");
        EXPECT_NE(help, nullptr);
        if (!help)
            return {};
        help->setFocus(Qt::TabFocusReason);
        QTest::keyClick(help, key);
        EXPECT_TRUE(
            QTest::qWaitFor([] { return Session::instance().find("TIP$BOOK").isAssigned(); }));
        return Session::instance().find("TIP$BOOK");
    }
};

struct KeyCase {
    // Becomes part of the test's name, so it must be unique and hold only letters and digits.
    const char *name;
    Qt::Key key;
};

class ButtonKey : public KeyboardQt, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ButtonKey, PressesTheFocusedButton)
{
    const Form help = openHelpWithKey(GetParam().key);
    ASSERT_TRUE(help.isAssigned());
    // The session can know the form before its window is shown, so the window is waited for
    // separately.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownForm(help) != nullptr; }));
}

INSTANTIATE_TEST_SUITE_P(Keys, ButtonKey,
                         ::testing::Values(KeyCase{"Enter", Qt::Key_Return},
                                           KeyCase{"KeypadEnter", Qt::Key_Enter},
                                           KeyCase{"Space", Qt::Key_Space}),
                         [](const auto &info) { return std::string(info.param.name); });

// The help window holds nothing to change: Esc closes it as the host's own
// close does, wherever its focus is.
TEST_F(KeyboardQt, EscapeClosesTheHelpWindow)
{
    const Form help = openHelpWithKey(Qt::Key_Return);
    ASSERT_TRUE(help.isAssigned());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownForm(help) != nullptr; }));
    EXPECT_TRUE(shownForm(help)->isForReadingOnly());
    QWidget *topics = shownForm(help)->objectWidget("SYS_HELP");
    ASSERT_NE(topics, nullptr);
    // Esc is tried from a table inside the form, not from wherever the focus was on opening.
    topics->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(topics, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([] { return !Session::instance().find("TIP$BOOK").isAssigned(); }));
    EXPECT_EQ(Session::instance().activeForm().instance(), m_main.instance());
}

// The main window is for work: Esc leaves it open.
TEST_F(KeyboardQt, EscapeLeavesTheMainWindowOpen)
{
    EXPECT_FALSE(shownForm(m_main)->isForReadingOnly());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // There is no change to wait for, so pending events are run to let a close happen before the
    // checks.
    QApplication::processEvents();
    EXPECT_TRUE(Session::instance().find("CORV&APP").isAssigned());
    EXPECT_NE(m_frontEnd->subWindow(m_main), nullptr);
}

} // namespace
} // namespace host::qt::test
