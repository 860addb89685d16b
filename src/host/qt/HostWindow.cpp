/*
 * Builds the host's main window in its constructor and then serves as the frame around the
 * workspace's child windows. One QAction object stands behind a command in the menus, the speedbar
 * and the status bar, so enabling or checking it shows wherever it appears. The order of creation
 * matters: actions first, then the menus that hold them, then the speedbar, which borrows the
 * Window menu. Opening a form or table, the explorer and the source search leave as signals, while
 * the close, undo, runs, preview and changes actions are left to be connected through their
 * accessors.
 */
#include "qt/HostWindow.h"

#include "qt/ChildPlacement.h"

#include "host/Aliases.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QUrl>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace host::qt {

// The workspace is made in the initializer list because createActions() connects the cascade and
// tile actions to it.
HostWindow::HostWindow(QWidget *parent) : QMainWindow(parent), m_workspace(new QMdiArea(this))
{
    setWindowTitle(title);
    m_workspace->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_workspace->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_workspace);
    createActions();
    createMenus();
    createSpeedBar();
    createStatusBar();
    showStatus(QString());
    // Has to follow createActions() and createStatusBar(), since it writes to m_previewState,
    // m_changes and m_preview. The field starts hidden and Changes starts disabled.
    showPreviewState(false, 0);
    restorePlace();
}

QString HostWindow::settingsFile()
{
    return hostSettings().fileName();
}

// QSettings can be neither copied nor moved, so the return statement must build the object
// directly; returning a named local would not compile. Each call opens a new object on the same
// file.
QSettings HostWindow::hostSettings()
{
    // Beside the aliases in the user's configuration, never in a project.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "corvane", "host");
}

void HostWindow::restorePlace()
{
    // On a first run the key is absent, the byte array is empty and restoreGeometry() returns
    // false, which leads on to the default place below.
    if (restoreGeometry(hostSettings().value("window/geometry").toByteArray()))
        return;
    // Most of the screen, in its middle.
    const QRect screen = this->screen()->availableGeometry();
    // Multiplying comes before dividing, because 85 / 100 alone is 0 in integers. An available
    // area of 1920 by 1040 gives 1632 by 884.
    const QSize size(screen.width() * 85 / 100, screen.height() * 85 / 100);
    // Half the size is taken off the centre to get the top left corner: with that same area at the
    // origin, the centre (959, 519) less (816, 442) gives (143, 77).
    setGeometry(QRect(screen.center() - QPoint(size.width() / 2, size.height() / 2), size));
}

// The base handler decides first, and the place is stored only if the event is still accepted, so
// a refused close keeps the previously saved place.
void HostWindow::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted()) {
        QSettings settings = hostSettings();
        settings.setValue("window/geometry", saveGeometry());
    }
}

// Actions are children of the window, not of a menu, so they survive when a menu or the menu bar
// is cleared.
void HostWindow::createActions()
{
    m_openForm = new QAction(style()->standardIcon(QStyle::SP_DialogOpenButton),
                             tr("Open &Form..."), this);
    m_openForm->setShortcut(QKeySequence::Open);
    m_openForm->setStatusTip(tr("Open a form file and run it"));
    connect(m_openForm, &QAction::triggered, this, &HostWindow::chooseForm);

    m_openTable = new QAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                              tr("Open &Table..."), this);
    m_openTable->setStatusTip(tr("Show a table's records"));
    connect(m_openTable, &QAction::triggered, this, &HostWindow::chooseTable);

    m_explorer = new QAction(tr("Form &Explorer..."), this);
    m_explorer->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    m_explorer->setShortcutContext(Qt::WindowShortcut);
    m_explorer->setStatusTip(tr("Browse the aliases' forms, their objects and methods"));
    connect(m_explorer, &QAction::triggered, this, &HostWindow::explorerRequested);
    // On the window itself, so that the shortcut holds under a form's menu bar.
    addAction(m_explorer);

    m_closeForm = new QAction(tr("&Close"), this);
    m_closeForm->setStatusTip(tr("Close the active form"));

    m_exit = new QAction(style()->standardIcon(QStyle::SP_DialogCloseButton), tr("E&xit"), this);
    m_exit->setShortcut(QKeySequence::Quit);
    m_exit->setStatusTip(tr("Close every form and leave the host"));
    connect(m_exit, &QAction::triggered, this, &QWidget::close);

    m_about = new QAction(style()->standardIcon(QStyle::SP_MessageBoxInformation),
                          tr("&About Corvane Host"), this);
    m_about->setStatusTip(tr("What this program is"));
    connect(m_about, &QAction::triggered, this, &HostWindow::showAbout);

    m_findInSource = new QAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                 tr("Find in &Source..."), this);
    m_findInSource->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    m_findInSource->setStatusTip(tr("Search the method source of every form"));
    connect(m_findInSource, &QAction::triggered, this, &HostWindow::findInSourceRequested);
    // On the window itself, the shortcut holds while a form's menu bar
    // replaces the host's.
    addAction(m_findInSource);
    m_undoLastRun = new QAction(tr("&Undo Last Run…"), this);
    m_undoLastRun->setStatusTip(tr("Put back every form the last run saved"));
    m_runs = new QAction(tr("&Runs…"), this);
    m_runs->setShortcut(QKeySequence(tr("Ctrl+Shift+R")));
    // Application scope reaches further than the window scope of the explorer and preview
    // shortcuts: it also covers the program's other top-level windows.
    m_runs->setShortcutContext(Qt::ApplicationShortcut);
    m_runs->setStatusTip(tr("The journal of runs, to undo or redo one"));
    addAction(m_runs); // the shortcut works while a form's menu bar is shown

    m_preview = new QAction(tr("&Preview Changes"), this);
    m_preview->setCheckable(true);
    m_preview->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    m_preview->setShortcutContext(Qt::WindowShortcut);
    m_preview->setStatusTip(tr("Stage the forms' saves instead of writing them, to look at "
                               "the changes before applying them"));
    addAction(m_preview);
    m_changes = new QAction(tr("C&hanges..."), this);
    m_changes->setStatusTip(tr("The staged forms and their changes, to apply or discard"));

    m_cascade = new QAction(tr("&Cascade"), this);
    connect(m_cascade, &QAction::triggered, m_workspace, &QMdiArea::cascadeSubWindows);
    m_tile = new QAction(tr("&Tile"), this);
    connect(m_tile, &QAction::triggered, m_workspace, &QMdiArea::tileSubWindows);
}

void HostWindow::createMenus()
{
    m_fileMenu = new QMenu(tr("&File"), this);
    m_fileMenu->addAction(m_openForm);
    m_fileMenu->addAction(m_openTable);
    m_fileMenu->addAction(m_explorer);
    m_fileMenu->addAction(m_closeForm);
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(m_findInSource);
    m_fileMenu->addAction(m_undoLastRun);
    m_fileMenu->addAction(m_runs);
    m_fileMenu->addAction(m_preview);
    m_fileMenu->addAction(m_changes);
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(m_exit);

    m_windowMenu = new QMenu(tr("&Window"), this);
    m_windowMenu->menuAction()->setStatusTip(tr("The open windows"));
    // The speedbar's button has an icon; a menu bar would show the icon
    // instead of the text.
    m_windows = new QAction(style()->standardIcon(QStyle::SP_TitleBarNormalButton), tr("&Window"),
                            this);
    m_windows->setStatusTip(m_windowMenu->menuAction()->statusTip());
    // Child windows come and go and change their titles, so the list is rebuilt just before each
    // showing instead of being kept up to date.
    connect(m_windowMenu, &QMenu::aboutToShow, this, &HostWindow::fillWindowMenu);
    // Filled once now too, so that the menu already holds cascade and tile, both disabled, before
    // it is first opened.
    fillWindowMenu();

    m_helpMenu = new QMenu(tr("&Help"), this);
    m_helpMenu->addAction(m_about);

    // Needs all three menus to exist, because hostMenuEntries() dereferences each of them.
    showHostMenu();
}

void HostWindow::createSpeedBar()
{
    m_speedBar = addToolBar(tr("Speedbar"));
    m_speedBar->setObjectName("speedBar");
    m_speedBar->setMovable(false);
    m_speedBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_speedBar->addAction(m_openForm);
    m_speedBar->addAction(m_openTable);
    m_speedBar->addAction(m_windows);
    // The tool bar creates the button for an action itself, so it has to be fetched back before a
    // menu can be attached. With InstantPopup a click opens the menu at once instead of triggering
    // m_windows.
    if (auto *button = qobject_cast<QToolButton *>(m_speedBar->widgetForAction(m_windows))) {
        button->setMenu(m_windowMenu);
        button->setPopupMode(QToolButton::InstantPopup);
    }
    m_speedBar->addSeparator();
    m_speedBar->addAction(m_about);
    m_speedBar->addAction(m_exit);
}

// The status line, and the buttons of the host's own features, which stay
// whatever menu bar is shown.
void HostWindow::createStatusBar()
{
    m_status = new QLabel(this);
    // An ordinary status bar widget, which a passing status tip covers for a moment; the permanent
    // widgets added below stay visible beside the tip. The stretch of 1 gives it the spare width.
    statusBar()->addWidget(m_status, 1);
    addStatusButton(m_findInSource, "findInSourceButton", tr("Find in Source"));
    addStatusButton(m_explorer, "explorerButton", tr("Explorer"));
    addStatusButton(m_undoLastRun, "undoLastRunButton", tr("Undo Last Run"));
    addStatusButton(m_runs, "runsButton", tr("Runs"));
    m_previewState = new QLabel(this);
    m_previewState->setObjectName("previewState");
    statusBar()->addPermanentWidget(m_previewState);
    addStatusButton(m_preview, "previewButton", tr("Preview Changes"));
    addStatusButton(m_changes, "changesButton", tr("Changes"));
}

void HostWindow::addStatusButton(QAction *action, const char *name, const QString &text)
{
    auto *button = new QToolButton(this);
    button->setObjectName(name);
    // This fills in the button's text from the action, so the label passed in has to be set
    // afterwards or it would be overwritten.
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setText(text);
    statusBar()->addPermanentWidget(button);
}

QList<QAction *> HostWindow::hostMenuEntries() const
{
    return {m_fileMenu->menuAction(), m_windowMenu->menuAction(), m_helpMenu->menuAction()};
}

// The entries appear in the order of the list. An empty list leaves the bar empty, and
// isHostMenuShown() still turns false.
void HostWindow::showFormMenu(const QList<QAction *> &entries)
{
    // clear() deletes only actions the bar owns; these belong to their menus
    // or to the form.
    menuBar()->clear();
    menuBar()->addActions(entries);
    m_hostMenuShown = false;
}

void HostWindow::showHostMenu()
{
    menuBar()->clear();
    menuBar()->addActions(hostMenuEntries());
    m_hostMenuShown = true;
}

void HostWindow::placeChild(QMdiSubWindow *child, Twips x, Twips y, Twips width, Twips height)
{
    // The scale is asked for on each call, so the screen the window is on now counts. At 96 dots
    // per inch a width of 2880 twips becomes 192 pixels before frameGeometryFor() gets the
    // rectangle.
    child->setGeometry(frameGeometryFor(child, scale().toPixels(x, y, width, height)));
}

void HostWindow::setSpeedBarShown(bool shown)
{
    m_speedBar->setVisible(shown);
}

void HostWindow::showStatus(const QString &text)
{
    // An empty text is replaced before it is stored, so statusText() then returns the translated
    // "Ready" and not an empty string.
    m_status->setText(text.isEmpty() ? tr("Ready") : text);
}

QString HostWindow::statusText() const
{
    return m_status->text();
}

void HostWindow::showPreviewState(bool on, std::size_t staged)
{
    const QString forms = staged == 1 ? tr("1 form staged") : tr("%1 forms staged").arg(staged);
    m_previewState->setText(on ? tr("Preview on: %1").arg(forms) : tr("Preview off: %1").arg(forms));
    // Staged forms outlast switching the preview off: (false, 2) still shows "Preview off: 2 forms
    // staged" and keeps Changes enabled, while (true, 0) shows the field with Changes disabled.
    m_previewState->setVisible(on || staged > 0);
    m_changes->setEnabled(staged > 0);
    // A change made here emits toggled() but not triggered(), so a handler on triggered() hears
    // the user's clicks and not this update.
    m_preview->setChecked(on);
}

QString HostWindow::previewStateText() const
{
    // isVisibleTo() disregards whether the window itself is on screen, so the answer is right even
    // before the window is first shown.
    return m_previewState->isVisibleTo(this) ? m_previewState->text() : QString();
}

void HostWindow::chooseForm()
{
    const QString file = QFileDialog::getOpenFileName(
        this, tr("Open Form"), QString(), tr("Forms (*.fsl *.FSL *.fdl *.FDL);;All files (*)"));
    // A cancelled dialog returns an empty name, and no signal goes out.
    if (!file.isEmpty())
        emit openFormRequested(file);
}

void HostWindow::chooseTable()
{
    // The aliases are the places tables live: listed beside the files, the
    // dialog starts in PROJECT's (or the first one's) directory.
    QList<QUrl> places;
    QString start;
    for (const auto &[name, directory] : AliasConfig::instance().aliases()) {
        places << QUrl::fromLocalFile(QString::fromStdString(directory));
        // The first directory is taken because start is still empty, and PROJECT replaces it
        // wherever it comes in the list. With A in /a, PROJECT in /p and Z in /z, start goes from
        // /a to /p and stays there.
        if (start.isEmpty() || name == "PROJECT")
            start = QString::fromStdString(directory);
    }
    QFileDialog dialog(this, tr("Open Table"), start, tr("Tables (*.db *.DB);;All files (*)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The sidebar places below take effect only in Qt's own dialog; the platform's native one
    // would ignore them.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setSidebarUrls(places);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        emit openTableRequested(dialog.selectedFiles().constFirst());
}

void HostWindow::fillWindowMenu()
{
    // Deletes the window entries of the last filling, which the menu owns, but not m_cascade and
    // m_tile, which belong to the window and are added again.
    m_windowMenu->clear();
    m_windowMenu->addAction(m_cascade);
    m_windowMenu->addAction(m_tile);
    // The list is in creation order, so a window keeps its number until one opened before it
    // closes.
    const QList<QMdiSubWindow *> children = m_workspace->subWindowList();
    m_cascade->setEnabled(!children.isEmpty());
    m_tile->setEnabled(!children.isEmpty());
    if (children.isEmpty())
        return;
    m_windowMenu->addSeparator();
    int number = 1;
    for (QMdiSubWindow *child : children) {
        QString text = child->windowTitle();
        // A single ampersand would mark a mnemonic: a title "R&D" has to become "R&&D" to be shown
        // as "R&D".
        text.replace('&', "&&");
        // The first nine windows get their digit as mnemonic; from the tenth on the title stands
        // alone. The title is inserted last, so a "%1" inside it is not taken for a place marker.
        if (number < 10)
            text = QString("&%1 %2").arg(number).arg(text);
        QAction *entry = m_windowMenu->addAction(text);
        entry->setCheckable(true);
        entry->setChecked(child == m_workspace->activeSubWindow());
        // A child may be deleted while its entry still exists. The QPointer is null by then and
        // the click does nothing, where a plain pointer would dangle.
        connect(entry, &QAction::triggered, m_workspace,
                [this, child = QPointer<QMdiSubWindow>(child)] {
                    if (child)
                        m_workspace->setActiveSubWindow(child);
                });
        ++number;
    }
}

void HostWindow::showAbout()
{
    QMessageBox::about(this, tr("About Corvane Host"),
                       tr("<b>Corvane Host</b> 1.0<p>The forms-and-tables desktop on which the "
                          "Corvane workbench runs: tables on SQLite, forms as JSON files.</p>"));
}

} // namespace host::qt

#include "moc_HostWindow.cpp"
