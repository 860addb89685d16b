/*
 * Runs searches through small form files in a temporary directory, reached by aliases the fixture
 * sets up, and checks the result tree, the status line and the window that shows a found method.
 * Searching goes on in the event loop, so tests wait for searchFinished or for a status text
 * before they read results. Long results are covered too: the search pauses at a "more…" entry,
 * from which it can be resumed or stopped.
 */
#include "TempDir.h"

#include "qt/FindInSourceWindow.h"
#include "qt/MethodSourceDialog.h"

#include "host/Aliases.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace host::qt {
namespace {

// Builds one method entry of a form's JSON. Nothing is escaped here, so the source must come with
// its JSON escapes in place: "\\n" in a C++ literal becomes \n in the file and a line break once
// parsed.
std::string method(const std::string &name, const std::string &source)
{
    return "{\"name\": \"" + name + "\", \"source\": \"" + source + "\"}";
}

// Two aliases of small forms (one of them junk) and PROJECT, which is left
// unchecked; the window opened on them.
class FindInSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AliasConfig &aliases = AliasConfig::instance();
        // The aliases are shared by the whole process, so they are cleared first; the window then
        // lists just the three set here.
        aliases.clear();
        for (const char *alias : {"APP1", "APP2", "PROJECT"}) {
            std::filesystem::create_directory(m_dir.file(alias));
            aliases.setOverride(alias, m_dir.file(alias));
        }
        // The two methods differ on purpose: "open" has CR LF line ends and a match with a capital
        // N, "pushButton" has plain LF, escaped quotes and a letter outside ASCII. Both must give
        // the same kind of line numbers, counted from 1.
        write("APP1/ORDERS.FSL",
              "{\"corvaneForm\": 1, \"name\": \"#Form1\", \"methods\": ["
                  + method("open", "method open(var eventInfo Event)\\r\\n\\tneedle()\\r\\n\\tx = 1\\r\\n\\t; Needle "
                                   "again\\r\\nendMethod")
                  + "], \"objects\": [{\"name\": \"#Page1\", \"class\": \"Page\", \"objects\": [{\"name\": "
                    "\"btnOk\", \"class\": \"Button\", \"methods\": ["
                  + method("pushButton", "method pushButton(var eventInfo Event)\\n\\tmsgInfo(\\\"needle\\\", "
                                         "\\\"Straße\\\")\\nendMethod")
                  + "]}]}]}");
        write("APP2/JUNK.FSL", "not a form");
        // This form contains the searched word too, so it would turn up in the results if the
        // unchecked alias were searched.
        write("PROJECT/MAIN.FSL", "{\"corvaneForm\": 1, \"name\": \"#Form1\", \"methods\": [" + method("open", "needle") + "]}");
        m_window.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    void TearDown() override
    {
        // A search may still be waiting here, for instance after a failed assertion, so it is
        // stopped before the shared aliases are reloaded.
        m_window.stop();
        AliasConfig::instance().load();
    }

    void write(const std::string &name, const std::string &content) const
    {
        std::ofstream(m_dir.file(name), std::ios::binary) << content;
    }

    void search(const QString &pattern)
    {
        // The spy must exist before Return is pressed, or a search that ends quickly would emit
        // its signal unseen and the wait would time out.
        QSignalSpy finished(&m_window, &FindInSourceWindow::searchFinished);
        m_window.patternField()->setText(pattern);
        QTest::keyClick(m_window.patternField(), Qt::Key_Return);
        ASSERT_TRUE(finished.wait(10000)) << m_window.statusLabel()->text().toStdString();
    }

    // The tree's entries, indented by level.
    QStringList entries() const
    {
        QStringList texts;
        // A std::function, because the lambda calls itself. Parents come before their children,
        // with two spaces for each level: a form has none, a matched line at level 3 has six.
        std::function<void(QTreeWidgetItem *, int)> add = [&](QTreeWidgetItem *item, int level) {
            texts << QString(level * 2, ' ') + item->text(0);
            for (int i = 0; i < item->childCount(); ++i)
                add(item->child(i), level + 1);
        };
        for (int i = 0; i < m_window.results()->topLevelItemCount(); ++i)
            add(m_window.results()->topLevelItem(i), 0);
        return texts;
    }

    void saveScreenshot(QWidget &widget, const QString &name) const
    {
        // Pending layout and paint events are handled first, so the picture shows the window's
        // current state.
        QApplication::processEvents();
        const QString dir = QStringLiteral(CORVANE_SCREENSHOT_DIR);
        QDir().mkpath(dir);
        EXPECT_TRUE(widget.grab().save(dir + "/" + name + ".png"));
    }

    // Declared before the window so that it is destroyed after it: the files outlast the window
    // that searches them.
    corvane::testing::TempDir m_dir{"find"};
    FindInSourceWindow m_window;
};

TEST_F(FindInSourceTest, ShowsTheMatchesByFormObjectAndMethodAndOpensTheMethodMarked)
{
    QStringList checked;
    for (int row = 0; row < m_window.aliasList()->count(); ++row)
        if (m_window.aliasList()->item(row)->checkState() == Qt::Checked)
            checked << m_window.aliasList()->item(row)->text();
    EXPECT_EQ(checked, QStringList({"APP1", "APP2"}));

    m_window.ignoreCaseBox()->setChecked(true);
    search("needle");
    EXPECT_EQ(entries().join('\n').toStdString(), QStringList({":APP1:ORDERS.FSL",
                                      "  #Form1",
                                      "    open",
                                      "      2: needle()",
                                      "      4: ; Needle again",
                                      "  #Page1.btnOk",
                                      "    pushButton",
                                      "      2: msgInfo(\"needle\", \"Straße\")",
                                      ":APP2:JUNK.FSL",
                                      "  :APP2:JUNK.FSL: line 1, column 2: not valid JSON: syntax error while "
                                      "parsing value - invalid literal"}).join('\n').toStdString());
    // The three lines are 2 and 4 of "open" and 2 of "pushButton". ORDERS.FSL is the form
    // searched, JUNK.FSL the one that could not be read.
    EXPECT_EQ(m_window.statusLabel()->text(), "3 matching lines in 2 methods; 1 form searched, 1 could not be read.");
    saveScreenshot(m_window, "find-in-source");

    // The path down the tree is ORDERS.FSL, #Form1, open, and then its second match, "4: ; Needle
    // again".
    QTreeWidgetItem *line = m_window.results()->topLevelItem(0)->child(0)->child(0)->child(1);
    m_window.results()->scrollToItem(line);
    const QPoint at = m_window.results()->visualItemRect(line).center();
    // The view takes a double click on the entry it was pressed on.
    QTest::mousePress(m_window.results()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(m_window.results()->viewport(), Qt::LeftButton, {}, at);
    ASSERT_NE(m_window.sourceView(), nullptr);
    MethodSourceDialog &view = *m_window.sourceView();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.windowTitle(), ":APP1:ORDERS.FSL #Form1.open");
    EXPECT_TRUE(view.text()->isReadOnly());
    EXPECT_EQ(view.text()->toPlainText(), "method open(var eventInfo Event)\n\tneedle()\n\tx = 1\n\t; Needle again\nendMethod");
    // All matches of the method are marked, not just the one clicked. These numbers count from 1.
    EXPECT_EQ(view.markedLines(), std::set<std::size_t>({2, 4}));
    EXPECT_EQ(view.text()->textCursor().blockNumber(), 3);
    saveScreenshot(view, "find-in-source-method");
}

TEST_F(FindInSourceTest, ShowsTheLinesAScreenfulAtATime)
{
    std::string source;
    // Fifty lines more than are shown at a time, so the search has to pause once and has a
    // remainder to add afterwards.
    const std::size_t lines = FindInSourceWindow::linesAtATime + 50;
    for (std::size_t i = 0; i < lines; ++i)
        source += "hit " + std::to_string(i) + "\\n";
    write("APP1/MANY.FSL", "{\"corvaneForm\": 1, \"name\": \"#Form1\", \"methods\": [" + method("open", source) + "]}");
    // Every line starts with "hit", so the anchored pattern finds them all only if ^ matches at
    // each line's start. ORDERS.FSL has no such line and stays out of the tree.
    m_window.patternField()->setText("^hit");
    m_window.find();
    // The search waits for "more…".
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window.statusLabel()->text().startsWith("Showing the first"); }, 10000))
        << m_window.statusLabel()->text().toStdString();
    QTreeWidget *results = m_window.results();
    ASSERT_EQ(results->topLevelItemCount(), 2);
    // This pointer is used again after the search resumes: the remaining lines must be added to
    // the same entry, not to a second one.
    QTreeWidgetItem *open = results->topLevelItem(0)->child(0)->child(0);
    EXPECT_EQ(std::size_t(open->childCount()), FindInSourceWindow::linesAtATime);
    QTreeWidgetItem *more = results->topLevelItem(1);
    EXPECT_EQ(more->text(0), "more…");
    QSignalSpy finished(&m_window, &FindInSourceWindow::searchFinished);
    // Activation is signalled directly, without a mouse or key event. The spy above is already
    // listening for the end of the search.
    emit results->itemActivated(more, 0);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(std::size_t(open->childCount()), lines);
    // The count is 2 again, but "more…" is gone and the unreadable form stands in its place.
    ASSERT_EQ(results->topLevelItemCount(), 2);
    EXPECT_EQ(results->topLevelItem(1)->text(0), ":APP2:JUNK.FSL");
}

// A search that waits for "more…" stops at Esc, at once.
TEST_F(FindInSourceTest, EscapeStopsASearch)
{
    std::string source;
    for (int i = 0; i < 3000; ++i)
        source += "hit\\n";
    // Twenty forms of 3000 matching lines make 60,000 matches, so the search is far from its end
    // when it pauses.
    for (int form = 0; form < 20; ++form)
        write("APP1/F" + std::to_string(form) + ".FSL",
              "{\"corvaneForm\": 1, \"name\": \"#Form1\", \"methods\": [" + method("open", source) + "]}");
    m_window.patternField()->setText("hit");
    m_window.find();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window.statusLabel()->text().startsWith("Showing the first"); }, 10000))
        << m_window.statusLabel()->text().toStdString();
    EXPECT_TRUE(m_window.isSearching());
    QTest::keyClick(&m_window, Qt::Key_Escape);
    // Checked without waiting, so the search has to be over by the time the key press has been
    // handled. The same Esc must not close the window.
    EXPECT_FALSE(m_window.isSearching());
    EXPECT_TRUE(m_window.statusLabel()->text().startsWith("Stopped")) << m_window.statusLabel()->text().toStdString();
    EXPECT_TRUE(m_window.isVisible());
}

// An unusable pattern is reported in the status line and no search starts. The offset points just
// past the two characters of "a(", where the closing parenthesis was expected.
TEST_F(FindInSourceTest, TellsWhyAPatternCannotBeSearched)
{
    m_window.patternField()->setText("a(");
    m_window.find();
    EXPECT_FALSE(m_window.isSearching());
    EXPECT_EQ(m_window.statusLabel()->text(), "the pattern \"a(\" is not valid: missing closing parenthesis at offset 2");
}

} // namespace
} // namespace host::qt
