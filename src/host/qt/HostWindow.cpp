#include "qt/HostWindow.h"

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace host::qt {

HostWindow::HostWindow(QWidget *parent) : QMainWindow(parent), m_workspace(new QMdiArea(this))
{
    setWindowTitle(title);
    m_workspace->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_workspace->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_workspace);
    createActions();
    createMenus();
    createSpeedBar();
    m_status = new QLabel(this);
    statusBar()->addWidget(m_status, 1);
    for (QAction *command : {m_undoLastRun, m_runs}) {
        auto *button = new QToolButton(this);
        button->setDefaultAction(command);
        button->setAutoRaise(true);
        statusBar()->addPermanentWidget(button);
    }
    showStatus(QString());
    resize(960, 680);
}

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

    m_undoLastRun = new QAction(tr("&Undo Last Run…"), this);
    m_undoLastRun->setStatusTip(tr("Put back every form the last run saved"));
    m_runs = new QAction(tr("&Runs…"), this);
    m_runs->setShortcut(QKeySequence(tr("Ctrl+Shift+R")));
    m_runs->setShortcutContext(Qt::ApplicationShortcut);
    m_runs->setStatusTip(tr("The journal of runs, to undo or redo one"));
    addAction(m_runs); // the shortcut works while a form's menu bar is shown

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
    m_fileMenu->addAction(m_closeForm);
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(m_undoLastRun);
    m_fileMenu->addAction(m_runs);
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(m_exit);

    m_windowMenu = new QMenu(tr("&Window"), this);
    m_windowMenu->menuAction()->setStatusTip(tr("The open windows"));
    // The speedbar's button has an icon; a menu bar would show the icon
    // instead of the text.
    m_windows = new QAction(style()->standardIcon(QStyle::SP_TitleBarNormalButton), tr("&Window"),
                            this);
    m_windows->setStatusTip(m_windowMenu->menuAction()->statusTip());
    connect(m_windowMenu, &QMenu::aboutToShow, this, &HostWindow::fillWindowMenu);
    fillWindowMenu();

    m_helpMenu = new QMenu(tr("&Help"), this);
    m_helpMenu->addAction(m_about);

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
    if (auto *button = qobject_cast<QToolButton *>(m_speedBar->widgetForAction(m_windows))) {
        button->setMenu(m_windowMenu);
        button->setPopupMode(QToolButton::InstantPopup);
    }
    m_speedBar->addSeparator();
    m_speedBar->addAction(m_about);
    m_speedBar->addAction(m_exit);
}

QList<QAction *> HostWindow::hostMenuEntries() const
{
    return {m_fileMenu->menuAction(), m_windowMenu->menuAction(), m_helpMenu->menuAction()};
}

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
    child->setGeometry(scale().toPixels(x, y, width, height));
}

void HostWindow::setSpeedBarShown(bool shown)
{
    m_speedBar->setVisible(shown);
}

void HostWindow::showStatus(const QString &text)
{
    m_status->setText(text.isEmpty() ? tr("Ready") : text);
}

QString HostWindow::statusText() const
{
    return m_status->text();
}

void HostWindow::chooseForm()
{
    const QString file = QFileDialog::getOpenFileName(
        this, tr("Open Form"), QString(), tr("Forms (*.fsl *.FSL *.fdl *.FDL);;All files (*)"));
    if (!file.isEmpty())
        emit openFormRequested(file);
}

void HostWindow::chooseTable()
{
    const QString file = QFileDialog::getOpenFileName(this, tr("Open Table"), QString(),
                                                      tr("Tables (*.db *.DB);;All files (*)"));
    if (!file.isEmpty())
        emit openTableRequested(file);
}

void HostWindow::fillWindowMenu()
{
    m_windowMenu->clear();
    m_windowMenu->addAction(m_cascade);
    m_windowMenu->addAction(m_tile);
    const QList<QMdiSubWindow *> children = m_workspace->subWindowList();
    m_cascade->setEnabled(!children.isEmpty());
    m_tile->setEnabled(!children.isEmpty());
    if (children.isEmpty())
        return;
    m_windowMenu->addSeparator();
    int number = 1;
    for (QMdiSubWindow *child : children) {
        QString text = child->windowTitle();
        text.replace('&', "&&");
        if (number < 10)
            text = QString("&%1 %2").arg(number).arg(text);
        QAction *entry = m_windowMenu->addAction(text);
        entry->setCheckable(true);
        entry->setChecked(child == m_workspace->activeSubWindow());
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
