/*
 * Checks undo and redo of a run from the host's window, judged by the bytes of the form files.
 * SetUp generates three forms, renames an object in each within one action, and keeps the file
 * contents from before and after. The test then declines the undo, accepts it, and redoes it from
 * the runs window, comparing the files with one of the two sets after each step. Questions and
 * results are modal boxes, so their answers are given to the answerer ahead of the click or
 * trigger that raises them.
 */
#include "DialogAnswerer.h"
#include "TempDir.h"

#include "qt/HostWindow.h"
#include "qt/RunsCommands.h"
#include "qt/RunsWindow.h"

#include "runtime/ActionScope.h"

#include "samplegen/SampleApp.h"

#include "host/Forms.h"
#include "host/HostError.h"
#include "host/frontend/Runs.h"
#include "FileBytes.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace host::qt {

using corvane::testing::fileBytes;
namespace {

namespace fs = std::filesystem;

class RunsWindowTest : public ::testing::Test {
protected:
    // The state directory is set first, so that what the host keeps on its runs goes into the
    // test's own directory.
    void SetUp() override
    {
        ::setenv("XDG_STATE_HOME", m_root.file("state").c_str(), 1);
        corvane::samplegen::SampleOptions options;
        options.aliases = 1;
        options.forms = 3;
        corvane::samplegen::SampleApp app;
        std::string error;
        ASSERT_TRUE(corvane::samplegen::generateSampleApp(m_root.file("app"), options, app, error)) << error;
        for (const std::string &form : app.aliases[0].forms)
            m_forms.push_back(app.aliases[0].directory + "/" + form);
        for (const std::string &form : m_forms)
            m_before.push_back(fileBytes(form));
        {
            // The scope makes the three saves one run. It ends with the block, so the run is
            // closed before the files are read again.
            const ActionScope action("press :PROJECT:CORV&APP #Page3.boxObjPropChange.btnDoIt");
            for (const std::string &path : m_forms) {
                Form form;
                ASSERT_TRUE(form.load(path)) << lastError();
                form.object("#Page1").setName("pgMain");
                ASSERT_TRUE(form.save()) << lastError();
                form.close();
            }
        }
        for (const std::string &form : m_forms)
            m_after.push_back(fileBytes(form));
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    // Compares whole files, so a form put back with the same content but other bytes fails as
    // well.
    void expectForms(const std::vector<std::string> &bytes) const
    {
        for (std::size_t i = 0; i < m_forms.size(); ++i)
            EXPECT_EQ(fileBytes(m_forms[i]), bytes[i]) << m_forms[i];
    }

    corvane::testing::TempDir m_root{"runs-qt"};
    std::vector<std::string> m_forms, m_before, m_after;
    // The commands are given the window, so it is built before them and destroyed after them; the
    // directory above outlives both.
    HostWindow m_window;
    RunsCommands m_commands{m_window};
};

TEST_F(RunsWindowTest, UndoLastRunAsksFirstAndTheRunsWindowRedoes)
{
    // In the host's File menu and in the status bar, where a form's menu bar
    // does not hide them.
    const QList<QAction *> file = m_window.menuBar()->actions().front()->menu()->actions();
    EXPECT_TRUE(file.contains(m_window.undoLastRunAction()));
    EXPECT_TRUE(file.contains(m_window.runsAction()));
    QStringList buttons;
    for (const QToolButton *button : m_window.statusBar()->findChildren<QToolButton *>())
        buttons << button->defaultAction()->text();
    EXPECT_TRUE(buttons.contains("&Undo Last Run…")) << buttons.join(", ").toStdString();
    EXPECT_TRUE(buttons.contains("&Runs…")) << buttons.join(", ").toStdString();

    test::DialogAnswerer answerer;
    answerer.expect("the question", [](QWidget *window) {
        auto *box = qobject_cast<QMessageBox *>(window);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "Undo Last Run");
        EXPECT_TRUE(box->text().startsWith("Put back the 3 forms that this run saved?"))
            << box->text().toStdString();
        EXPECT_TRUE(box->text().contains("boxObjPropChange.btnDoIt")) << box->text().toStdString();
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->defaultButton()->text().remove('&'), "No");
        test::DialogAnswerer::clickButton(box, "No");
    });
    m_window.undoLastRunAction()->trigger();
    // Answering No leaves the renamed forms as the run saved them.
    expectForms(m_after);

    answerer.expect("the question again", [](QWidget *window) {
        test::DialogAnswerer::clickButton(qobject_cast<QMessageBox *>(window), "Yes");
    });
    // The second trigger raises two boxes in turn, the question and then the outcome, so both
    // answers are lined up before it.
    answerer.expect("what the undo came to", [](QWidget *window) {
        auto *box = qobject_cast<QMessageBox *>(window);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->text().contains("3 forms put back")) << box->text().toStdString();
        test::DialogAnswerer::clickButton(box, "OK");
    });
    m_window.undoLastRunAction()->trigger();
    expectForms(m_before);

    m_window.runsAction()->trigger();
    RunsWindow *runs = m_commands.runsWindow();
    ASSERT_NE(runs, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(runs));
    // The newest run comes first: row 0 is the undo and row 1 the run it put back. Column 3 holds
    // the state, column 4 what the run was.
    ASSERT_EQ(runs->table()->rowCount(), 2);
    EXPECT_EQ(runs->table()->item(0, 3)->text(), "finished");
    EXPECT_TRUE(runs->table()->item(0, 4)->text().startsWith("undo of "));
    EXPECT_EQ(runs->table()->item(1, 3)->text(), "undone");
    EXPECT_TRUE(runs->table()->item(1, 4)->text().contains("boxObjPropChange.btnDoIt"));
    // Row 1 is already undone and is no undo itself, so it offers neither button; row 0 is an undo
    // and can be redone.
    runs->table()->selectRow(1);
    EXPECT_FALSE(runs->undoButton()->isEnabled()) << "an undone run";
    EXPECT_FALSE(runs->redoButton()->isEnabled()) << "not an undo";
    runs->table()->selectRow(0);
    EXPECT_TRUE(runs->redoButton()->isEnabled());
    const QString dir = QStringLiteral(CORVANE_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    EXPECT_TRUE(runs->grab().save(dir + "/runs-window.png"));
    EXPECT_TRUE(m_window.grab().save(dir + "/host-window-runs.png"));

    answerer.expect("what the redo came to", [](QWidget *window) {
        auto *box = qobject_cast<QMessageBox *>(window);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "Redo");
        test::DialogAnswerer::clickButton(box, "OK");
    });
    QTest::mouseClick(runs->redoButton(), Qt::LeftButton);
    expectForms(m_after);
    // The redo adds a row on top and moves the others down: the undo in row 1 is now redone, and
    // the first run in row 2 counts as finished again.
    ASSERT_EQ(runs->table()->rowCount(), 3);
    EXPECT_EQ(runs->table()->item(1, 3)->text(), "redone");
    EXPECT_EQ(runs->table()->item(2, 3)->text(), "finished");
    EXPECT_TRUE(answerer.isDone());
}

} // namespace
} // namespace host::qt
