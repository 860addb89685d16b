/*
 * Drives the main form with clicks, keys and menus, then compares what the widgets show with the
 * session and the tables behind them. Much of the work goes on in the event loop, so tests wait
 * for a message, page or window before checking further. Where a step opens a window that needs an
 * answer, the answer is queued with m_answerer before the click that brings the window up. Page
 * switches, Empty buttons and column hints each have one test body that is run over a table of
 * cases.
 */
#include "QtFormFixture.h"

#include "qt/ArrayViewDialog.h"
#include "qt/ChildPlacement.h"
#include "qt/FieldView.h"
#include "qt/FormSubWindow.h"
#include "qt/FormWindow.h"
#include "qt/FrameRowsModel.h"
#include "qt/HostColors.h"
#include "qt/HostWindow.h"
#include "qt/TableFrameView.h"
#include "qt/TableRecordsModel.h"
#include "qt/TableViewDialog.h"

#include "host/frontend/FormDocument.h"
#include "host/frontend/Session.h"

#include "host/Aliases.h"
#include "host/Tables.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>
#include <QToolBar>

namespace host::qt::test {
namespace {

class MainFormQt : public QtMainFormFixture {
protected:
    // Clicks a table frame's cell and types the text: the first key opens
    // the cell's editor, as in any grid.
    void typeIntoCell(TableFrameView *frame, int row, int column, const QString &text)
    {
        // visualRect gives viewport coordinates, so the click has to go to the viewport and not to
        // the frame around it.
        const QRect cell = frame->visualRect(frame->model()->index(row, column));
        QTest::mouseClick(frame->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::keyClicks(frame, text.left(1));
        // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test
        // goes on.
        ASSERT_TRUE(QTest::qWaitFor([] {
            return qobject_cast<QLineEdit *>(QApplication::focusWidget()) != nullptr;
        }));
        // The first character went to the frame to open the editor, and the rest goes to the line
        // edit that now has the focus: "ORDERS" is sent as "O" and then "RDERS".
        QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
    }
};

TEST_F(MainFormQt, OpensOnPageOneWithItsMenuBarAndPlace)
{
    FormSubWindow *child = m_frontEnd->subWindow(m_main);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->windowTitle(), "Corvane 1.0");
    EXPECT_EQ(shownForm(m_main)->currentPage(), 1);
    EXPECT_EQ(shownForm(m_main)->pageCount(), 4);
    const PixelScale scale = m_frontEnd->window().scale();
    // Twips are 1440 to the inch, so the window is placed half an inch (720) from the left and the
    // top and measures 5.625 by 3.125 inches (8100 by 4500).
    EXPECT_EQ(placedGeometryOf(child),
              scale.toPixels(Twips(720), Twips(720), Twips(8100), Twips(4500)));
    // The content widget alone has the full placed size, so the frame's borders and title bar come
    // on top of it.
    EXPECT_EQ(child->widget()->size(), scale.toPixels(Twips(0), Twips(0), Twips(8100), Twips(4500)).size());
    EXPECT_EQ(menuBarEntries(), QStringList({"&Functions", "&Host", "&Help", "&Quit"}));
    // The host window by itself shows its speedbar. With this form open it starts hidden, which is
    // what gives the later checks on its return their meaning.
    EXPECT_FALSE(m_frontEnd->window().speedBar()->isVisible());
    EXPECT_EQ(message("boxCatalog"), "Check desired actions and then click the Do_It! button.");
    auto *doIt = widget<QPushButton>(m_main, "boxCatalog.btnDoIt");
    ASSERT_NE(doIt, nullptr);
    EXPECT_EQ(doIt->text(), "Do_it!");
}

// Mouse picks the entry by its text; Accelerator opens the menu with Alt+F and then presses the
// entry's letter.
enum class Way { Mouse, Accelerator };

struct PageCase {
    const char *name;
    Way way;
    // Text of the menu entry, read only when the way is Mouse.
    const char *item;
    // Pressed in the open pop-up, read only when the way is Accelerator.
    Qt::Key letter;
    int page;
    // Looked up twice: as a widget on the page, and in the form's document, which gives its placed
    // size.
    const char *box;
};

// gtest finds this function through the type's namespace, so it has to stay beside the struct.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const PageCase &c, std::ostream *os)
{
    *os << c.name;
}

class PageSwitch : public MainFormQt, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageSwitch, ShowsThePageChosen)
{
    const PageCase &c = GetParam();
    // The form opens on page 1, so a case for that page first moves to page 2. Otherwise it would
    // pass even if the choice did nothing.
    if (c.page == 1) {
        ASSERT_TRUE(Session::instance().chooseMenu("Replace &Methods").ok);
    }
    if (c.way == Way::Mouse) {
        chooseWithMouse("&Functions", c.item);
    } else {
        // The letter works only inside the open menu, so the pop-up must be there before the
        // second key is sent.
        QTest::keyClick(&m_frontEnd->window(), Qt::Key_F, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([this] { return openPopUp() != nullptr; }));
        QTest::keyClick(openPopUp(), c.letter);
    }
    // The window's page is waited for; the session must then agree with it at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownForm(m_main)->currentPage() == c.page; }));
    EXPECT_EQ(Session::instance().page(m_main), c.page);
    QWidget *box = shownForm(m_main)->objectWidget(c.box);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    // The page box is drawn whole, at its placed size, inside the window's
    // borders.
    const FormDocument &document = Session::instance().document(m_main);
    // find gives the object's position in the document, and the object found there holds its width
    // and height in twips.
    const FormObject &placed = document.object(document.find(c.box));
    const PixelScale scale = m_frontEnd->window().scale();
    EXPECT_EQ(box->size(), scale.toPixels(Twips(0), Twips(0), Twips(placed.width),
                                          Twips(placed.height)).size());
    FormSubWindow *child = m_frontEnd->subWindow(m_main);
    // The box's corner is mapped into the sub-window's coordinates, the ones contentsRect is given
    // in. A box that ran under a border would then fall outside that rectangle.
    const QRect boxInWindow(box->mapTo(child, QPoint(0, 0)), box->size());
    EXPECT_TRUE(child->contentsRect().contains(boxInWindow))
        << "box " << boxInWindow.x() << "," << boxInWindow.y() << " " << boxInWindow.width()
        << "x" << boxInWindow.height() << " in " << child->contentsRect().width() << "x"
        << child->contentsRect().height();
    // The accelerator cases end on the same four pages, so a picture from the mouse cases is
    // enough.
    if (c.way == Way::Mouse)
        saveScreenshot("page" + std::to_string(c.page));
}

// The four pages come once by each way, eight cases in all. The lambda turns a case's name into
// the end of its test's name.
INSTANTIATE_TEST_SUITE_P(
    Functions, PageSwitch,
    ::testing::Values(
        PageCase{"CatalogByMouse", Way::Mouse, "Catalog &Components", Qt::Key_C, 1, "boxCatalog"},
        PageCase{"MethodsByMouse", Way::Mouse, "Replace &Methods", Qt::Key_M, 2, "boxMethodReplace"},
        PageCase{"PropertiesByMouse", Way::Mouse, "Modify &Properties", Qt::Key_P, 3,
                 "boxObjPropChange"},
        PageCase{"ElementsByMouse", Way::Mouse, "&Language Elements", Qt::Key_L, 4, "boxLangElements"},
        PageCase{"CatalogByAccelerator", Way::Accelerator, "", Qt::Key_C, 1, "boxCatalog"},
        PageCase{"MethodsByAccelerator", Way::Accelerator, "", Qt::Key_M, 2, "boxMethodReplace"},
        PageCase{"PropertiesByAccelerator", Way::Accelerator, "", Qt::Key_P, 3,
                 "boxObjPropChange"},
        PageCase{"ElementsByAccelerator", Way::Accelerator, "", Qt::Key_L, 4, "boxLangElements"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MainFormQt, CheckedBoxAndDoItRunTheCatalog)
{
    // Points the alias APP01 at the fixture's directory, which gives the run a known alias to
    // record. The last check looks for that name.
    AliasConfig::instance().setOverride("APP01", m_dir.path());
    click("btnAliasesGet");
    // The session keeps a checked box as the text "True". This is read before the run, because the
    // run clears the box.
    EXPECT_EQ(Session::instance().value(m_main, Session::instance().document(m_main).find(
                                                    "btnAliasesGet")),
              "True");
    click("boxCatalog.btnDoIt");
    // The closing message is the sign that the run is over, so the box and the table are looked at
    // only after it.
    ASSERT_TRUE(QTest::qWaitFor([this] {
        return message("boxCatalog") == "Finished processing this run.";
    }));
    EXPECT_FALSE(widget<FieldView>(m_main, "btnAliasesGet")->checkBox()->isChecked());
    TCursor aliases;
    ASSERT_TRUE(aliases.open(":PROJECT:SYS$ALSS"));
    EXPECT_TRUE(aliases.locate("DBName", "APP01"));
}

// The run waits in each review until the user closes it; the page says
// meanwhile which action it is in.
TEST_F(MainFormQt, ReviewsWaitInTheirViewsUntilClosed)
{
    // This is the one alias the run is to find, which is why the list below must hold exactly one
    // entry.
    AliasConfig::instance().setOverride("APP01", m_dir.path());
    for (const char *box : {"btnAliasesGet", "btnAliasesReview", "btnTblsGet", "btnTblsReview"})
        click(box);
    // The handler fills this through a reference, so it has to be declared out here and outlive
    // the run.
    QString messageDuringList;
    // Both answers are queued before the run starts. With none waiting, the run would stand still
    // in its first view.
    m_answerer->expect("the aliases list", [&](QWidget *window) {
        auto *view = qobject_cast<ArrayViewDialog *>(window);
        // The title is added to the failure because a null here means that some other window came
        // up.
        ASSERT_NE(view, nullptr) << window->windowTitle().toStdString();
        EXPECT_EQ(view->windowTitle(), "Aliases Recorded for System");
        ASSERT_EQ(view->list()->count(), 1);
        EXPECT_EQ(view->list()->item(0)->text(), "APP01");
        // Copied while the view is open and compared later, since the page's message changes with
        // the next action.
        messageDuringList = message("boxCatalog");
        QTest::keyClick(view, Qt::Key_Escape);
    });
    QString messageDuringTable;
    QString statusDuringTable;
    m_answerer->expect("the tables catalogue", [&](QWidget *window) {
        auto *view = qobject_cast<TableViewDialog *>(window);
        ASSERT_NE(view, nullptr) << window->windowTitle().toStdString();
        EXPECT_EQ(view->windowTitle(), ":PROJECT:SYS$TBLS");
        messageDuringTable = message("boxCatalog");
        statusDuringTable = m_frontEnd->window().statusText();
        // Closes the view directly, where the list above was closed with Esc. Either way lets the
        // run go on.
        view->reject();
    });
    click("boxCatalog.btnDoIt");
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_answerer->isDone(); }));
    EXPECT_EQ(messageDuringList, "Aliases Verification");
    EXPECT_EQ(messageDuringTable, "Reviewing Tables");
    EXPECT_EQ(statusDuringTable, "Showing :PROJECT:SYS$TBLS: the run goes on when it is closed");
    EXPECT_EQ(message("boxCatalog"), "Finished processing this run.");
    EXPECT_FALSE(widget<FieldView>(m_main, "btnTblsReview")->checkBox()->isChecked());
}

TEST_F(MainFormQt, InterlockMessageShowsInItsColour)
{
    // Get is checked first, so the click on update meets the interlock: update falls back to
    // unchecked and get stays as it was.
    click("btnTblsGet");
    click("btnTblsUpdate");
    EXPECT_EQ(message("boxCatalog"), "Don't check update when get has been checked.");
    EXPECT_FALSE(widget<FieldView>(m_main, "btnTblsUpdate")->checkBox()->isChecked());
    EXPECT_TRUE(widget<FieldView>(m_main, "btnTblsGet")->checkBox()->isChecked());
    QLineEdit *shown = widget<FieldView>(m_main, "boxCatalog.fldCtlgMsg")->lineEdit();
    // Base is the palette's colour behind the text of a line edit, so this checks the message
    // field's background and not its lettering.
    EXPECT_EQ(shown->palette().color(QPalette::Base), toQColor(Gray));
}

TEST_F(MainFormQt, TypedRequestRowIsPostedBeforeTheConfirmation)
{
    chooseWithMouse("&Functions", "Replace &Methods");
    auto *frame = widget<TableFrameView>(m_main, "boxMethodReplace.PRJ_METH");
    ASSERT_NE(frame, nullptr);
    // The model's last row is the blank line for a new record. Once the typed row is stored, that
    // record and a fresh blank line make the 2 rows expected at the end.
    const int newRow = frame->model()->rowCount() - 1;
    // Source Form is an A25 field: typing stops at its length.
    typeIntoCell(frame, newRow, 0, ":APP:SOURCE-FORM-NAME-TOO-LONG");
    // Tab moves on to the next column, and the keys that follow go to whatever widget has the
    // focus, so no further click is needed.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "btnGo");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "pushButton");
    // The row is still being edited here. The check after the answer shows that the button's click
    // has ended the edit.
    EXPECT_TRUE(m_main.isEdit());
    saveScreenshot("page2-typing");

    // The answer is No, so the row found in the table below is there because it was posted, not
    // because a replacement went through.
    m_answerer->expectMessage("Verify",
                              "Corvane is about to replace the methods you specified in all "
                              "forms through-out the system. Is this what you want?",
                              "No");
    click("boxMethodReplace.btnDoIt");
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_answerer->isDone(); }));
    EXPECT_FALSE(m_main.isEdit());

    // A cursor of the test's own reads the table, which shows that the row was stored and not
    // merely displayed in the frame.
    TCursor requests;
    ASSERT_TRUE(requests.open(":PROJECT:PRJ$METH"));
    ASSERT_EQ(requests.nRecords(), 1);
    // 30 characters were typed and the field takes 25, so the final "-LONG" is lost.
    EXPECT_EQ(requests.fieldValue("Source Form"), ":APP:SOURCE-FORM-NAME-TOO");
    EXPECT_EQ(requests.fieldValue("Source Object"), "btnGo");
    EXPECT_EQ(requests.fieldValue("Source Method"), "pushButton");
    EXPECT_EQ(frame->model()->rowCount(), 2);
}

TEST_F(MainFormQt, HelpButtonOpensHelpOnThePageTopic)
{
    click("boxCatalog.btnProperties1");
    const Form help = Session::instance().find("TIP$BOOK");
    ASSERT_TRUE(help.isAssigned());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownForm(help) != nullptr; }));
    EXPECT_EQ(Session::instance().activeForm().instance(), help.instance());
    EXPECT_EQ(menuBarEntries(), QStringList({"&Return"}));
    auto *topics = widget<TableFrameView>(help, "SYS_HELP");
    ASSERT_NE(topics, nullptr);
    const FrameView &rows = topics->rows()->frame();
    // Checked before the row is used as an index: a negative value would turn into a huge one in
    // the cast to size_t below.
    ASSERT_GE(rows.currentRow, 0);
    TCursor book;
    ASSERT_TRUE(book.open(":PROJECT:TIP$BOOK"));
    // The expected topic is found independently of the form: this cursor locates "Catalog", and
    // its record number and memo are compared with what the window shows.
    ASSERT_TRUE(book.locate("Unique Identifier", "Catalog"));
    // First the view's row is compared with the frame's current row, then that row's record number
    // with the cursor's. The row index alone would not identify the record, as a frame need not
    // begin at the table's first one.
    EXPECT_EQ(topics->currentIndex().row(), rows.currentRow);
    EXPECT_EQ(rows.rows.at(std::size_t(rows.currentRow)).recNo, book.recNo());
    auto *memo = widget<FieldView>(help, "Memo");
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->memo()->toPlainText().toStdString(), book.fieldValue("Memo"));
    saveScreenshot("help");

    // R is the mnemonic of "&Return", the single entry on the help form's menu bar.
    QTest::keyClick(&m_frontEnd->window(), Qt::Key_R, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Session::instance().find("TIP$BOOK").isAssigned(); }));
    EXPECT_EQ(Session::instance().activeForm().instance(), m_main.instance());
}

TEST_F(MainFormQt, QuitRestoresTheHostMenuAndSpeedbar)
{
    QTest::keyClick(&m_frontEnd->window(), Qt::Key_Q, Qt::AltModifier);
    // The window is looked up again on each pass, since a pointer kept from before the key could
    // dangle once the form has closed.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_frontEnd->subWindow(m_main) == nullptr; }));
    EXPECT_TRUE(m_frontEnd->window().isHostMenuShown());
    EXPECT_TRUE(m_frontEnd->window().speedBar()->isVisible());
}

TEST_F(MainFormQt, HostMenuGivesTheHostMenuBack)
{
    chooseWithMouse("&Host", "&Host Menu");
    EXPECT_TRUE(m_frontEnd->window().isHostMenuShown());
    EXPECT_TRUE(m_frontEnd->window().speedBar()->isVisible());
    // This is the difference from quitting: the host's menu and speedbar are back, but the form is
    // still open.
    EXPECT_NE(m_frontEnd->subWindow(m_main), nullptr);
    saveScreenshot("host-menu");
}

TEST_F(MainFormQt, SpeedbarChoicesActOnTheRealWindow)
{
    // The speedbar is hidden at the start, so it has to be shown before hiding it can prove
    // anything.
    chooseWithMouse("&Host", "&Show Speedbar");
    EXPECT_TRUE(m_frontEnd->window().speedBar()->isVisible());
    chooseWithMouse("&Host", "&Hide Speedbar");
    EXPECT_FALSE(m_frontEnd->window().speedBar()->isVisible());
}

// Each window goes back to its own place whenever the user comes back to
// it: to the host from another application, or to the form's window from
// another window of the host.
TEST_F(MainFormQt, MovedWindowReturnsToItsPlaceWhenTheUserComesBack)
{
    FormSubWindow *child = m_frontEnd->subWindow(m_main);
    // Taken before the move, this is the place the window must come back to.
    const QRect placed = child->geometry();
    child->move(placed.topLeft() + QPoint(40, 30));
    const PixelScale scale = m_frontEnd->window().scale();
    // The session has followed the move, in twips, so the form's recorded place has changed along
    // with the window on screen.
    ASSERT_EQ(Session::instance().geometry(m_main).x, scale.toTwipsX(placed.x() + 40));

    // A second top-level window takes the activation away, standing in for another application.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    // Leaving the host restores nothing; the window goes back only when the host becomes active
    // again.
    EXPECT_NE(child->geometry(), placed);
    m_frontEnd->window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_frontEnd->window()));
    EXPECT_EQ(child->geometry(), placed);
}

TEST_F(MainFormQt, EachChildWindowReturnsToItsPlaceWhenActivatedAgain)
{
    click("boxCatalog.btnProperties1");
    const Form help = Session::instance().find("TIP$BOOK");
    ASSERT_TRUE(help.isAssigned());
    FormSubWindow *helpWindow = m_frontEnd->subWindow(help);
    FormSubWindow *mainWindow = m_frontEnd->subWindow(m_main);
    ASSERT_NE(helpWindow, nullptr);
    const PixelScale scale = m_frontEnd->window().scale();
    EXPECT_EQ(placedGeometryOf(helpWindow),
              scale.toPixels(Twips(0), Twips(0), Twips(9500), Twips(5500)));
    const QRect mainPlaced = mainWindow->geometry();
    const QRect helpPlaced = helpWindow->geometry();
    // Each window gets an offset of its own, and both are out of place before either is activated.
    mainWindow->move(mainPlaced.topLeft() + QPoint(25, 25));
    helpWindow->move(helpPlaced.topLeft() + QPoint(60, 40));

    QTest::mouseClick(mainWindow->widget(), Qt::LeftButton, {}, QPoint(4, 4));
    ASSERT_EQ(Session::instance().activeForm().instance(), m_main.instance());
    EXPECT_EQ(mainWindow->geometry(), mainPlaced);
    // Activating the main window must not touch the other one, which keeps its moved place until
    // its own turn.
    EXPECT_NE(helpWindow->geometry(), helpPlaced);
    QTest::mouseClick(helpWindow->widget(), Qt::LeftButton, {}, QPoint(4, 4));
    ASSERT_EQ(Session::instance().activeForm().instance(), help.instance());
    EXPECT_EQ(helpWindow->geometry(), helpPlaced);
}

TEST_F(MainFormQt, TableFromTheHostMenuOpensInAView)
{
    TCursor excluded;
    // The record is written and the edit ended before the view opens, so the view has exactly one
    // row to show.
    ASSERT_TRUE(excluded.open(":PROJECT:PRJ$EXCL"));
    ASSERT_TRUE(excluded.edit());
    ASSERT_TRUE(excluded.insertRecord());
    excluded.setFieldValue("Aliases to Exclude", "ORDERS");
    ASSERT_TRUE(excluded.endEdit());
    const QString file = QString::fromStdString(getAliasPath("PROJECT") + "PRJ$EXCL.DB");

    // "Open &Table..." is in the host's File menu, which is off the bar while the form's own menu
    // is shown.
    chooseWithMouse("&Host", "&Host Menu");
    ASSERT_TRUE(m_frontEnd->window().isHostMenuShown());
    m_answerer->expect("the file dialog", [&](QWidget *window) {
        auto *dialog = qobject_cast<QFileDialog *>(window);
        ASSERT_NE(dialog, nullptr) << window->windowTitle().toStdString();
        // It starts among the aliases' tables, which it lists as places.
        EXPECT_EQ(dialog->directory().absolutePath().toStdString() + "/",
                  getAliasPath("PROJECT"));
        // The alias path ends in a slash that neither absolutePath() nor the place's URL has, so
        // the comparison above adds one and this one cuts it off.
        EXPECT_TRUE(dialog->sidebarUrls().contains(
            QUrl::fromLocalFile(QString::fromStdString(getAliasPath("PROJECT")).chopped(1))));
        dialog->selectFile(file);
        // QFileDialog declares accept() as protected, so the call goes through the base class;
        // being virtual, it still runs the file dialog's version.
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog's own, which takes the file
    });
    // -1 means that the view was never reached, which cannot be confused with the 0 of an empty
    // table.
    int rowsShown = -1;
    m_answerer->expect("the table view", [&](QWidget *window) {
        auto *view = qobject_cast<TableViewDialog *>(window);
        ASSERT_NE(view, nullptr) << window->windowTitle().toStdString();
        EXPECT_EQ(view->windowTitle(), "PRJ$EXCL.DB");
        rowsShown = view->model()->rowCount();
        // The cell is read only if the row is there. The count itself is checked once the view has
        // closed.
        if (rowsShown == 1) {
            // The value stored above is found in column 1, not column 0.
            EXPECT_EQ(view->model()->index(0, 1).data().toString(), "ORDERS");
        }
        view->reject();
    });
    chooseWithMouse("&File", "Open &Table...");
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_answerer->isDone(); }));
    EXPECT_EQ(rowsShown, 1);
}

struct EmptyCase {
    const char *name;
    const char *item;   // the page's entry of "&Functions"
    const char *frame;  // its request table frame
    const char *button; // its Empty button
    // The table behind the frame, opened separately to see that no record is left in it.
    const char *table;
};

void PrintTo(const EmptyCase &c, std::ostream *os)
{
    *os << c.name;
}

class EmptyButton : public MainFormQt, public ::testing::WithParamInterface<EmptyCase> {};

// A row still being typed is stored and then emptied with the rest; the
// frame shows the table empty, and nothing asks or tells.
TEST_P(EmptyButton, EmptiesThePageRequestTable)
{
    const EmptyCase &c = GetParam();
    chooseWithMouse("&Functions", c.item);
    auto *frame = widget<TableFrameView>(m_main, c.frame);
    ASSERT_NE(frame, nullptr);
    typeIntoCell(frame, frame->model()->rowCount() - 1, 0, "ORDERS");
    // The editor hands its text over once the key has been handled.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Edit mode shows that the text has reached the form. Without this wait the button could be
    // clicked before the form knew of the row.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_main.isEdit(); }));
    // The frame already counts the row being typed, though it is not yet posted.
    ASSERT_EQ(frame->rows()->frame().rows.size(), 1u);

    click(c.button);
    EXPECT_FALSE(m_main.isEdit());
    TCursor requests;
    ASSERT_TRUE(requests.open(c.table));
    EXPECT_EQ(requests.nRecords(), 0);
    // The frame's rows are records, while the model's count includes the blank line. Emptying
    // therefore takes the first from 1 to 0 and leaves the second at 1.
    EXPECT_TRUE(frame->rows()->frame().rows.empty());
    EXPECT_EQ(frame->model()->rowCount(), 1); // the line for a new record
}

// The Empty button is named btnProperties on two of these pages and btnEmpty on the third, so each
// case brings its own path.
INSTANTIATE_TEST_SUITE_P(
    Pages, EmptyButton,
    ::testing::Values(EmptyCase{"Exclusions", "Catalog &Components", "boxCatalog.SYS_EXCL",
                                "boxCatalog.btnProperties", ":PROJECT:PRJ$EXCL"},
                      EmptyCase{"Methods", "Replace &Methods", "boxMethodReplace.PRJ_METH",
                                "boxMethodReplace.btnEmpty", ":PROJECT:PRJ$METH"},
                      EmptyCase{"Properties", "Modify &Properties", "boxObjPropChange.PRJ_PROP",
                                "boxObjPropChange.btnProperties", ":PROJECT:PRJ$PROP"}),
    [](const auto &info) { return std::string(info.param.name); });

// The way out of the cell decides which field of the case is read: toColumn for ClickColumn,
// button for ClickButton, neither for TabKey.
enum class Away { ClickColumn, TabKey, ClickButton };

struct HintCase {
    const char *name;
    const char *item;
    // Both the prefix of the frame's and button's paths and the box whose message is read.
    const char *box;
    const char *frame;
    int column;          // the column entered
    const char *arrived; // the message while in it
    Away away;
    int toColumn;        // the column clicked when leaving by ClickColumn
    const char *button;  // the button clicked when leaving by ClickButton
    // The message after leaving, which in these cases is the page's general hint and not a blank.
    const char *departed;
};

void PrintTo(const HintCase &c, std::ostream *os)
{
    *os << c.name;
}

class ColumnHint : public MainFormQt, public ::testing::WithParamInterface<HintCase> {
protected:
    void clickCell(TableFrameView *frame, int column)
    {
        // The row is the line for a new record, so the cell exists even when the table is empty.
        const QModelIndex cell = frame->model()->index(frame->model()->rowCount() - 1, column);
        // Scrolling comes first, because a cell out of view has no rectangle that a click could
        // hit.
        frame->scrollTo(cell);
        QTest::mouseClick(frame->viewport(), Qt::LeftButton, {}, frame->visualRect(cell).center());
    }
};

// Entering a column's cell is arriving in its field object, leaving it for
// another column or another object of the form is departing from it.
TEST_P(ColumnHint, ShowsOnArriveAndGoesOnDepart)
{
    const HintCase &c = GetParam();
    chooseWithMouse("&Functions", c.item);
    auto *frame = widget<TableFrameView>(m_main, std::string(c.box) + "." + c.frame);
    ASSERT_NE(frame, nullptr);
    clickCell(frame, c.column);
    // If the wait runs out, the message actually showing is printed with the failure.
    EXPECT_TRUE(QTest::qWaitFor([&] { return message(c.box) == c.arrived; }))
        << message(c.box).toStdString();

    switch (c.away) {
    case Away::ClickColumn:
        // The focus stays in the same frame here, so the departure has to be noticed from the
        // change of column alone.
        clickCell(frame, c.toColumn);
        break;
    case Away::TabKey:
        QTest::keyClick(frame, Qt::Key_Tab);
        break;
    case Away::ClickButton:
        // The button also does its own work, and the general hint must be showing afterwards all
        // the same.
        click(std::string(c.box) + "." + c.button);
        break;
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return message(c.box) == c.departed; }))
        << message(c.box).toStdString();
}

// Compared with the page's message letter for letter, so a change of wording in the form has to be
// repeated here.
constexpr const char *methodsHint = "Enter data for methods you want replaced and then click Do_It!";
constexpr const char *propertiesHint =
    "Enter data for desired property changes and then click Do_It!";

// The first case enters column 3 and leaves by clicking column 0. The other two leave by Tab and
// by a button, so their toColumn is -1 and is not read.
INSTANTIATE_TEST_SUITE_P(
    Frames, ColumnHint,
    ::testing::Values(
        HintCase{"MethodTargetFormToSourceForm", "Replace &Methods", "boxMethodReplace",
                 "PRJ_METH", 3, "Enter 'ALL' to have the method replaced in every form.",
                 Away::ClickColumn, 0, "", methodsHint},
        HintCase{"PropertyTargetFormByTab", "Modify &Properties", "boxObjPropChange", "PRJ_PROP",
                 0, "Enter 'ALL' to have property change made in every form.", Away::TabKey, -1,
                 "", propertiesHint},
        HintCase{"PropertyTargetPropertyToEmptyButton", "Modify &Properties", "boxObjPropChange",
                 "PRJ_PROP", 2, "Only valid property at this time is 'Name'", Away::ClickButton,
                 -1, "btnProperties", propertiesHint}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace host::qt::test
