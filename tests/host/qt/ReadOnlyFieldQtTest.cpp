/*
 * Checks that a field the user cannot change keeps its value whatever is typed at it, and that
 * keyboard focus goes round it. The fixture opens the main form and takes its Dummy_Key field as
 * the subject. The tests send keys and clicks, then compare the value on screen with the one in
 * the table, so a change that reaches just one of the two is still caught.
 */
#include "QtFormFixture.h"

#include "qt/FieldView.h"

#include "host/frontend/FormDocument.h"
#include "host/frontend/Session.h"

#include "host/Tables.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

namespace host::qt::test {
namespace {

class ReadOnlyFieldQt : public QtMainFormFixture {
protected:
    void SetUp() override
    {
        QtMainFormFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        m_dummyKey = widget<FieldView>(m_main, "boxCatalog.Dummy_Key");
        ASSERT_NE(m_dummyKey, nullptr);
    }

    std::string dummyKeyHeld() const
    {
        TCursor master;
        EXPECT_TRUE(master.open(":PROJECT:PRJ$DMMY"));
        return master.fieldValue("Dummy Key");
    }

    // Whether the focus is in a field the user cannot change.
    bool focusInReadOnlyField() const
    {
        // The focus may be in a widget inside the field, such as its line edit, so the search
        // climbs the parents until it meets a field.
        for (QWidget *in = QApplication::focusWidget(); in; in = in->parentWidget())
            if (auto *field = qobject_cast<FieldView *>(in))
                return Session::instance().isReadOnly(m_main, field->objectId());
        return false;
    }

    FieldView *m_dummyKey = nullptr;
};

TEST_F(ReadOnlyFieldQt, TakesNoFirstFocusAndNoKeysTypedOnOpening)
{
    EXPECT_NE(QApplication::focusWidget(), m_dummyKey->lineEdit());
    EXPECT_FALSE(focusInReadOnlyField());
    // The keys go to whatever holds the focus, as when a user types straight away; in Dummy_Key
    // they would turn its 1 into a 2.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClicks(QApplication::focusWidget(), "2");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(m_dummyKey->lineEdit()->text(), "1");
    EXPECT_EQ(dummyKeyHeld(), "1");
}

TEST_F(ReadOnlyFieldQt, TabAndBacktabPassItBy)
{
    auto *first = widget<FieldView>(m_main, "btnAliasesGet");
    ASSERT_NE(first, nullptr);
    // Dummy_Key comes just before the first check box in the form.
    first->checkBox()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(first->checkBox(), Qt::Key_Backtab);
    EXPECT_NE(QApplication::focusWidget(), first->checkBox());
    EXPECT_NE(QApplication::focusWidget(), m_dummyKey->lineEdit());
    EXPECT_FALSE(focusInReadOnlyField());
    for (int step = 0; step < 6; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_FALSE(focusInReadOnlyField()) << "after Tab " << step;
    }
}

// A click puts the focus into it to select and copy its text; typing,
// deleting and pasting change nothing, neither on screen nor in the table.
TEST_F(ReadOnlyFieldQt, ClickedIntoItCopiesButNeverChanges)
{
    QLineEdit *edit = m_dummyKey->lineEdit();
    QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), edit);
    edit->selectAll();
    QTest::keySequence(edit, QKeySequence::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), "1");

    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, "2");
    // 9 differs from the 1 just copied, so a paste that got through would show.
    QApplication::clipboard()->setText("9");
    QTest::keySequence(edit, QKeySequence::Paste);
    // Return and Tab give a changed text its chance to be stored before the checks.
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(edit->text(), "1");
    EXPECT_EQ(dummyKeyHeld(), "1");
    EXPECT_EQ(Session::instance().value(m_main, m_dummyKey->objectId()), "1");
}

} // namespace
} // namespace host::qt::test
