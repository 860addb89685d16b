/*
 * Checks the form explorer: the ways to open it, its tree of aliases, forms, objects and methods,
 * the details and source it shows for the current entry, and the jump to it from a table of method
 * sources. The fixture adds an alias APP with one small form beside the project's own forms and
 * then opens the main form. Tests make a tree entry current and then read the details or source
 * pane, which follow the current entry.
 */
#include "QtFormFixture.h"
#include "HighlightedWords.h"

#include "qt/FormExplorer.h"
#include "qt/HostWindow.h"
#include "qt/QtDesktop.h"
#include "qt/TableViewDialog.h"

#include "tables/TableWriter.h"

#include "host/Aliases.h"
#include "host/HostError.h"

#include <QApplication>
#include <QFontInfo>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>

namespace host::qt::test {
namespace {

// A raw string, so each \r\n stays a JSON escape and becomes a line break only when the form is
// read. It has a method on the form itself and one on a button two levels below the page, so both
// places for methods are covered.
const char *const ordersForm = R"({
  "corvaneForm": 1,
  "name": "#Form1",
  "title": "Orders",
  "width": 8100,
  "height": 4500,
  "methods": [
    {"name": "open", "source": "method open(var eventInfo Event)\r\n\tif eventInfo.isPreFilter() then\r\n\t\treturn\r\n\tendIf\r\nendMethod"}
  ],
  "objects": [
    {"name": "#Page1", "class": "Page", "objects": [
      {"name": "boxOrder", "class": "Box", "x": 120, "y": 240, "width": 7000, "height": 3000,
       "properties": {"color": "Gray"},
       "objects": [
        {"name": "btnOk", "class": "Button", "x": 6000, "y": 2400, "width": 900, "height": 360,
         "properties": {"caption": "Ok"},
         "methods": [{"name": "pushButton", "source": "method pushButton(var eventInfo Event)\r\n\tclose() ; done\r\nendMethod"}]}
      ]}
    ]}
  ]
})";

// The delivered project, and an alias APP with a form of methods.
class FormExplorerQt : public QtFormFixture {
protected:
    void SetUp() override
    {
        QtFormFixture::SetUp();
        // Stops here if the base SetUp failed, since its fatal assertion returns only from the
        // base function.
        ASSERT_FALSE(HasFatalFailure());
        m_app = m_dir.file("app");
        std::filesystem::create_directory(m_app);
        std::ofstream(m_app + "/ORDERS.FSL", std::ios::binary) << ordersForm;
        // Neither this name nor the next ends in .FSL, and the first test expects ORDERS.FSL alone
        // under :APP:.
        std::ofstream(m_app + "/notes.txt") << "not a form";
        std::ofstream(m_app + "/ORDERS.FSL.a1b2c3") << "a save's leftover";
        AliasConfig::instance().setOverride("APP", m_app);
        openMainForm();
        // openMainForm() may fail fatally as well, and that would not end SetUp by itself.
        ASSERT_FALSE(HasFatalFailure());
    }

    // Finds a direct child by its first column. A null item is accepted and gives null, so calls
    // can be nested: if "#Page1" is missing, child(child(form, "#Page1"), "boxCatalog") is null
    // too and one assertion at the end is enough.
    static QTreeWidgetItem *child(QTreeWidgetItem *item, const QString &name)
    {
        for (int index = 0; item && index < item->childCount(); ++index)
            if (item->child(index)->text(0) == name)
                return item->child(index);
        return nullptr;
    }

    // A null item gives an empty list, so a missing entry shows up as a failed comparison and not
    // as a crash.
    static QStringList childNames(QTreeWidgetItem *item)
    {
        QStringList names;
        for (int index = 0; item && index < item->childCount(); ++index)
            names << item->child(index)->text(0);
        return names;
    }

    static QString detail(FormExplorer *explorer, const QString &property)
    {
        QTreeWidget *details = explorer->details();
        for (int row = 0; row < details->topLevelItemCount(); ++row)
            if (details->topLevelItem(row)->text(0) == property)
                return details->topLevelItem(row)->text(1);
        return "<none>";
    }

    void saveExplorer(FormExplorer *explorer, const std::string &name) const
    {
        QApplication::processEvents();
        const QString dir = QStringLiteral(CORVANE_SCREENSHOT_DIR);
        EXPECT_TRUE(explorer->grab().save(dir + "/" + QString::fromStdString(name) + ".png"));
    }

    std::string m_app;
};

// Ctrl+Shift+E works while the main form's menu bar is shown.
TEST_F(FormExplorerQt, OpensFromItsShortcutUnderAFormsMenuBar)
{
    // Makes sure the main form's menu bar has replaced the host's, since otherwise the shortcut
    // would not be tested under the condition that matters here.
    ASSERT_FALSE(m_frontEnd->window().isHostMenuShown());
    QTest::keyClick(&m_frontEnd->window(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_frontEnd->explorer() != nullptr; }));
    FormExplorer *explorer = m_frontEnd->explorer();
    EXPECT_TRUE(explorer->isVisible());
    QStringList aliases;
    for (int top = 0; top < explorer->tree()->topLevelItemCount(); ++top)
        aliases << explorer->tree()->topLevelItem(top)->text(0);
    // The comparison covers the order as well: :APP: has to come before :PROJECT:, and the indexes
    // 0 and 1 below depend on it.
    EXPECT_EQ(aliases, QStringList({":APP:", ":PROJECT:"}));
    EXPECT_EQ(childNames(explorer->tree()->topLevelItem(0)), QStringList({"ORDERS.FSL"}));
    EXPECT_EQ(childNames(explorer->tree()->topLevelItem(1)),
              QStringList({"CORV&APP.FSL", "TIP$BOOK.FSL"}));
}

TEST_F(FormExplorerQt, OpensFromTheStatusBarButtonAndTheHostMenu)
{
    auto *button = m_frontEnd->window().statusBar()->findChild<QToolButton *>("explorerButton");
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_NE(m_frontEnd->explorer(), nullptr);
    m_frontEnd->explorer()->close();
    // The front end may let go of the closed explorer only after further events, so the test waits
    // for null. Otherwise the last check could pass on the old explorer.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_frontEnd->explorer() == nullptr; }));
    // The main form's menu bar is up at first, so the host menu has to be brought back before its
    // File menu can be used.
    chooseWithMouse("&Host", "&Host Menu");
    chooseWithMouse("&File", "Form &Explorer...");
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_frontEnd->explorer() != nullptr; }));
}

// Objects as the tree they are, each with its methods; an object shows its
// class, place and properties.
TEST_F(FormExplorerQt, ShowsEachFormsObjectsAsATree)
{
    FormExplorer *explorer = m_frontEnd->openExplorer();
    // The file name is appended without a separator, so the alias path has to end in one.
    QTreeWidgetItem *form = explorer->formItem(QString::fromStdString(getAliasPath("PROJECT")) +
                                               "CORV&APP.FSL");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(childNames(form), QStringList({"#Page1", "#Page2", "#Page3", "#Page4"}));
    QTreeWidgetItem *box = child(child(form, "#Page1"), "boxCatalog");
    ASSERT_NE(box, nullptr);
    QTreeWidgetItem *dummy = child(box, "Dummy_Key");
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(dummy->text(1), "Field");
    // Checks a level further down: Aliases_to_Exclude must be found beneath SYS_EXCL, not beside
    // it.
    EXPECT_NE(child(child(box, "SYS_EXCL"), "Aliases_to_Exclude"), nullptr) << "not a tree";
    // Making the entry current fills the details pane that detail() reads in the lines below.
    explorer->tree()->setCurrentItem(dummy);
    EXPECT_EQ(detail(explorer, "Class"), "Field");
    EXPECT_EQ(detail(explorer, "Path"), "#Page1.boxCatalog.Dummy_Key");
    EXPECT_EQ(detail(explorer, "Place"), "7629, 90 twips");
    EXPECT_EQ(detail(explorer, "Size"), "30 × 240 twips");
    // The last two rows are the object's own properties under their own names, whereas Class,
    // Path, Place and Size describe the object itself.
    EXPECT_EQ(detail(explorer, "readOnly"), "true");
    EXPECT_EQ(detail(explorer, "field"), "Dummy Key");
    saveExplorer(explorer, "explorer-object");
}

TEST_F(FormExplorerQt, MethodShowsItsSourceReadOnlyAndHighlighted)
{
    FormExplorer *explorer = m_frontEnd->openExplorer();
    // Takes the form's full file path and the object's dotted path, and makes that object the
    // tree's current entry.
    ASSERT_TRUE(explorer->showObject(QString::fromStdString(m_app + "/ORDERS.FSL"),
                                     "#Page1.boxOrder.btnOk"));
    QTreeWidgetItem *button = explorer->tree()->currentItem();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(0), "btnOk");
    EXPECT_EQ(detail(explorer, "caption"), "Ok");
    QTreeWidgetItem *method = child(button, "pushButton");
    ASSERT_NE(method, nullptr);
    explorer->tree()->setCurrentItem(method);
    QTextBrowser *source = explorer->source();
    EXPECT_TRUE(source->isVisible());
    EXPECT_TRUE(source->isReadOnly());
    // The CR LF pairs of the file appear as single line breaks in the shown text.
    EXPECT_EQ(source->toPlainText(),
              "method pushButton(var eventInfo Event)\n\tclose() ; done\nendMethod");
    // QFontInfo describes the font really in use, which may differ from the one asked for, so this
    // also catches a replacement that is not fixed pitch.
    EXPECT_TRUE(QFontInfo(source->font()).fixedPitch());
    // Of the line "method pushButton(var eventInfo Event)" only the two keywords are bold; the
    // method's name, the parameter and its type are not.
    EXPECT_EQ(boldWordsOfFirstLine(source->document()), QStringList({"method", "var"}));
    saveExplorer(explorer, "explorer-source");

    // The form's own methods come first under its file.
    QTreeWidgetItem *form = explorer->formItem(QString::fromStdString(m_app + "/ORDERS.FSL"));
    EXPECT_EQ(childNames(form), QStringList({"open", "#Page1"}));
}

// From a record of a source catalogue, the explorer opens at its object.
TEST_F(FormExplorerQt, OpensFromARecordOfASourceReview)
{
    tables::TableWriter writer;
    const std::string table = m_dir.file("project/SYS$CODE.DB");
    // The table has to name a form, an object and a method in each record, as those fields lead
    // the explorer to its target.
    const Result<> begun = writer.begin(
        table, {{"TableName", "A64"}, {"Object", "A128"}, {"MethodName", "A128"}, {"Source", "M64"}},
        {"TableName", "Object", "MethodName"});
    ASSERT_TRUE(begun) << begun.reason();
    ASSERT_TRUE(writer.addRow({":APP:ORDERS.FSL", "#Form1", "open", "method open()"}));
    ASSERT_TRUE(writer.addRow({":APP:ORDERS.FSL", "#Page1.boxOrder.btnOk", "pushButton", "m"}));
    // The rows must be committed before the table is opened for viewing below.
    const Result<> committed = writer.commit();
    ASSERT_TRUE(committed) << committed.reason();
    const int id = m_frontEnd->desktop().openTableView(table, ":PROJECT:SYS$CODE");
    ASSERT_GT(id, 0) << lastError();
    TableViewDialog *view = m_frontEnd->desktop().tableView(id);
    // isVisibleTo() ignores whether the view itself is on screen and tells only whether the button
    // would show along with it.
    ASSERT_TRUE(view->exploreButton()->isVisibleTo(view));
    // Row 1 is the second record, the one for btnOk, and column 2 is MethodName. The explorer
    // still goes to the record's object, not to the method under the cursor.
    view->view()->setCurrentIndex(view->view()->model()->index(1, 2));
    FormExplorer *explorer = view->exploreCurrentRecord();
    ASSERT_NE(explorer, nullptr);
    ASSERT_NE(explorer->tree()->currentItem(), nullptr);
    EXPECT_EQ(explorer->tree()->currentItem()->text(0), "btnOk");
    EXPECT_EQ(detail(explorer, "Path"), "#Page1.boxOrder.btnOk");
    // The explorer takes input while the modal review is up.
    EXPECT_FALSE(QApplication::activeModalWidget() != view);
    m_frontEnd->desktop().closeTableView(id);
}

// A table that is not a catalogue of forms has nothing to explore.
TEST_F(FormExplorerQt, OtherTablesHaveNoExploreButton)
{
    const int id = m_frontEnd->desktop().openTableView(m_dir.file("project/PRJ$EXCL.DB"), "PRJ$EXCL");
    ASSERT_GT(id, 0) << lastError();
    // The button exists for this table too, so the test asks whether it is hidden and not whether
    // it is missing.
    EXPECT_FALSE(m_frontEnd->desktop().tableView(id)->exploreButton()->isVisibleTo(
        m_frontEnd->desktop().tableView(id)));
    m_frontEnd->desktop().closeTableView(id);
}

} // namespace
} // namespace host::qt::test
