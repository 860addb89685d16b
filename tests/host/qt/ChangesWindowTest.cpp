/*
 * Drives the window that lists forms whose changes are staged rather than written, using real key
 * presses, mouse clicks and answered message boxes. The fixture puts three copies of one form
 * under alias APP, turns the preview on and saves the same edit to each, so a test starts with
 * three staged forms. The tests then apply, discard or leave, and compare the bytes of the form
 * files with the staged list, the window's model and the host window's status text.
 */
#include "QtFormFixture.h"

#include "qt/ChangesView.h"
#include "qt/ChangesWindow.h"
#include "qt/HostWindow.h"
#include "qt/StagedFormsModel.h"

#include "runtime/ActionScope.h"

#include "host/Aliases.h"
#include "host/HostError.h"
#include "host/frontend/Preview.h"
#include "FileBytes.h"

#include <QAction>
#include <QApplication>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>

#include <filesystem>
#include <fstream>

namespace host::qt::test {

using corvane::testing::fileBytes;
namespace {

namespace fs = std::filesystem;

// Source lines end in CR LF and the body is indented with a tab. The view shows that line as "+
// \tgo()" with a real tab, while the form file holds the tab as the two characters \t, which is
// what the search after applying looks for.
const std::string kGo = "method pushButton(var ev Event)\r\n\tgo()\r\nendMethod";

// The preview turned on from the host window, and three forms of alias APP
// changed and staged by one action.
class ChangesWindowQt : public QtFormFixture {
protected:
    void SetUp() override
    {
        QtFormFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the failure has
        // to be checked here before m_dir and m_frontEnd are used.
        ASSERT_FALSE(HasFatalFailure());
        m_app = m_dir.file("app");
        fs::create_directories(m_app);
        AliasConfig::instance().setOverride("APP", m_app);
        for (const char *name : {"A.FSL", "B.FSL", "C.FSL"})
            fs::copy_file(std::string(CORVANE_RUNTIME_FORMS_DIR) + "/BIND.FSL", m_app + "/" + name);
        m_window = &m_frontEnd->window();
        // The preview must be on before the forms are saved below, since that is what makes save()
        // stage a form instead of writing it.
        m_window->previewAction()->trigger();
        ASSERT_TRUE(isPreviewOn());
        EXPECT_EQ(m_window->previewStateText(), "Preview on: 0 forms staged");

        // The scope lives until SetUp returns, so all three saves fall within the one action.
        const ActionScope scope("stage three forms");
        for (const char *name : {":APP:A.FSL", ":APP:B.FSL", ":APP:C.FSL"}) {
            Form design;
            ASSERT_TRUE(design.load(name)) << lastError();
            // Each form gets one changed method and one renamed object, so its diff has both kinds
            // of entry that the first test looks for.
            design.object("btnGo").methodSet("pushButton", kGo);
            design.object("boxOne").setName("boxFirst");
            ASSERT_TRUE(design.save()) << lastError();
            design.close();
        }
    }

    void TearDown() override
    {
        // Staged forms and the preview setting are reached through free functions, not through the
        // fixture, so they are reset here. The next SetUp relies on it: it triggers the preview
        // action expecting it to turn on, and then expects 0 forms staged.
        discardStaged();
        setPreview(false);
        QtFormFixture::TearDown();
    }

    std::string m_app;
    HostWindow *m_window = nullptr;
};

// The line of the view's text that begins so, with its block.
QTextBlock blockStarting(const QTextDocument *document, const QString &start)
{
    // Takes the first block that matches. Without a match the result is a default block, for which
    // isValid() is false, so callers check that before they read its formats.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        if (block.text().startsWith(start))
            return block;
    return {};
}

TEST_F(ChangesWindowQt, ListsStagedFormsShowsTheirDiffsAndAppliesTheChecked)
{
    EXPECT_EQ(m_window->previewStateText(), "Preview on: 3 forms staged");
    m_window->changesAction()->trigger();
    ChangesWindow *changes = m_frontEnd->changesWindow();
    ASSERT_NE(changes, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(changes));
    StagedFormsModel *model = changes->model();
    ASSERT_EQ(model->rowCount(), 3);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(model->index(row).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    EXPECT_EQ(model->index(0).data().toString(), ":APP:A.FSL");
    EXPECT_EQ(changes->summaryText(), "3 of 3 forms checked");

    // The first form is shown: its rename and its method's line diff.
    const QTextDocument *shown = changes->changesView()->document();
    // The arrow is not ASCII, so the literal goes through fromUtf8. Only the start of the line is
    // compared, and the whole text is printed if no line matches.
    EXPECT_TRUE(blockStarting(shown, QString::fromUtf8("#Page1.boxOne  \u2192  #Page1.boxFirst")).isValid())
        << shown->toPlainText().toStdString();
    const QTextBlock added = blockStarting(shown, "+ \tgo()");
    const QTextBlock removed = blockStarting(shown, "- method pushButton");
    ASSERT_TRUE(added.isValid()) << shown->toPlainText().toStdString();
    ASSERT_TRUE(removed.isValid()) << shown->toPlainText().toStdString();
    // The line's background belongs to the block format and the colour of its letters to the
    // character format, so the two are read from different places.
    EXPECT_EQ(added.blockFormat().background().color(), ChangesView::addedBackground());
    EXPECT_EQ(added.charFormat().foreground().color(), ChangesView::addedText());
    EXPECT_EQ(removed.blockFormat().background().color(), ChangesView::removedBackground());
    // A line that both versions share starts with two spaces instead of a sign. It must not carry
    // the added colour, which shows that colouring is done line by line.
    const QTextBlock kept = blockStarting(shown, "  endMethod");
    ASSERT_TRUE(kept.isValid());
    EXPECT_NE(kept.blockFormat().background().color(), ChangesView::addedBackground());
    saveScreenshot(changes, "changes-window");

    // B unchecked with the keyboard, as a user does; C edited by someone else.
    QListView *list = changes->formsList();
    // Space toggles the list's current entry, so B has to be made current first.
    list->setCurrentIndex(model->index(1));
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(model->index(1).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
    EXPECT_EQ(changes->summaryText(), "2 of 3 forms checked");
    const std::string bBefore = fileBytes(m_app + "/B.FSL");
    // The temporary stream is closed at the end of this statement, so the added line break is on
    // disk before the next line reads the file. C now differs from what it was when its change was
    // staged.
    std::ofstream(m_app + "/C.FSL", std::ios::app) << "\n";
    const std::string cEdited = fileBytes(m_app + "/C.FSL");

    QTest::mouseClick(changes->applyButton(), Qt::LeftButton);
    // Only A is both checked and unchanged since staging, so only A is written. B keeps its bytes
    // because it is unchecked, and C keeps the outside edit because applying to it is refused.
    EXPECT_NE(fileBytes(m_app + "/A.FSL").find("\\tgo()"), std::string::npos);
    EXPECT_EQ(fileBytes(m_app + "/B.FSL"), bBefore);
    EXPECT_EQ(fileBytes(m_app + "/C.FSL"), cEdited);
    const std::vector<StagedForm> left = stagedForms();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].form, ":APP:B.FSL");
    EXPECT_EQ(left[1].form, ":APP:C.FSL");
    // B keeps its check; the refused C is listed again.
    ASSERT_EQ(model->rowCount(), 2);
    // Rows have moved up now that A is gone: B was row 1 and is row 0, and its unchecked state
    // must move with it.
    EXPECT_EQ(model->index(0).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
    EXPECT_EQ(model->index(1).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    EXPECT_EQ(m_window->previewStateText(), "Preview on: 2 forms staged");
    saveScreenshot(changes, "changes-window-applied");
    saveScreenshot("preview-status");
}

TEST_F(ChangesWindowQt, DiscardDropsEveryStagedForm)
{
    ChangesWindow &changes = m_frontEnd->showChanges();
    const std::string before = fileBytes(m_app + "/A.FSL");
    // The answer is queued before the click, because the message box is answered by the answerer's
    // timer while the click is still being handled.
    m_answerer->expectMessage("Discard Changes", "Drop the staged changes of 3 forms? No form file changes.",
                              "Yes");
    QTest::mouseClick(changes.discardButton(), Qt::LeftButton);
    EXPECT_TRUE(m_answerer->isDone());
    EXPECT_EQ(stagedCount(), 0u);
    EXPECT_EQ(changes.model()->rowCount(), 0);
    EXPECT_EQ(fileBytes(m_app + "/A.FSL"), before);
    EXPECT_EQ(m_window->previewStateText(), "Preview on: 0 forms staged");
}

TEST_F(ChangesWindowQt, LeavingWithStagedFormsAsksWhetherToApplyThem)
{
    // Both attempts to close the window must ask this same question, with the count of staged
    // forms in it.
    const std::string question = "3 forms have staged changes that are not written. Apply them "
                                 "before leaving? No leaves the form files as they are.";
    const std::string before = fileBytes(m_app + "/A.FSL");
    m_answerer->expectMessage("Preview Changes", QString::fromStdString(question), "Cancel");
    // Cancel keeps the window open and all three forms staged, which is what lets the second
    // attempt below ask again.
    m_window->close();
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(stagedCount(), 3u);

    m_answerer->expectMessage("Preview Changes", QString::fromStdString(question), "No");
    // No closes the window without applying, so A's file still has the bytes read at the start.
    m_window->close();
    EXPECT_TRUE(m_answerer->isDone());
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(fileBytes(m_app + "/A.FSL"), before);
}

} // namespace
} // namespace host::qt::test
