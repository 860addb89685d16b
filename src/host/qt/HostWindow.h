#pragma once

#include "qt/PixelScale.h"

#include <QList>
#include <QMainWindow>
#include <QSettings>

#include <cstddef>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

namespace host::qt {

// The host's main window: its own menu bar (open a form, open a table, the
// open windows, exit, about, the preview of changes), the speedbar with the
// same commands, the status line with the host's buttons and the preview's
// state, and the open forms as child windows of its workspace. It opens where
// the user last left it, at first over most of the screen.
class HostWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr const char *title = "Corvane Host";

    explicit HostWindow(QWidget *parent = nullptr);

    QMdiArea *workspace() const { return m_workspace; }
    QToolBar *speedBar() const { return m_speedBar; }
    PixelScale scale() const { return PixelScale::of(this); }

    // A form's child window, placed and sized in twips within the workspace
    // (its frame's corner, the size of what it holds).
    void placeChild(QMdiSubWindow *child, Twips x, Twips y, Twips width, Twips height);

    // The menu bar of the active form replaces the host's until showHostMenu.
    // The actions stay owned by the caller.
    void showFormMenu(const QList<QAction *> &entries);
    void showHostMenu();
    bool isHostMenuShown() const { return m_hostMenuShown; }
    QList<QAction *> hostMenuEntries() const;

    void setSpeedBarShown(bool shown);
    // What the host is doing ("" when it is idle). It stays under the tips
    // that menus and the speedbar show for a moment.
    void showStatus(const QString &text);
    QString statusText() const;
    // The preview's standing field in the status bar: whether it is on and
    // how many forms are staged; hidden while it is off with nothing staged.
    void showPreviewState(bool on, std::size_t staged);
    QString previewStateText() const;

    // The commands of the menu bar and the speedbar, for the front end and
    // for tests that use them without the file dialog.
    QAction *openFormAction() const { return m_openForm; }
    QAction *openTableAction() const { return m_openTable; }
    QAction *closeFormAction() const { return m_closeForm; }
    QAction *exitAction() const { return m_exit; }
    QAction *aboutAction() const { return m_about; }
    // Find in Source: in the File menu, the status bar and on Ctrl+Shift+F,
    // which works whatever menu bar is shown.
    QAction *findInSourceAction() const { return m_findInSource; }
    // Ctrl+Shift+E, in the host menu and the status bar's button; it works
    // while a form's menu bar is shown too.
    QAction *explorerAction() const { return m_explorer; }
    // The journal's commands: in the File menu and as buttons in the status
    // bar, where they stay while a form's menu bar replaces the host's.
    QAction *undoLastRunAction() const { return m_undoLastRun; }
    QAction *runsAction() const { return m_runs; }
    QMenu *windowMenu() const { return m_windowMenu; }
    QAction *windowsAction() const { return m_windows; } // the speedbar's button of windowMenu
    // A check item: with it on, the forms' saves are staged (Ctrl+Shift+P).
    QAction *previewAction() const { return m_preview; }
    QAction *changesAction() const { return m_changes; } // opens the Changes window

    // Where the window's place is kept between runs (the user's
    // configuration directory).
    static QString settingsFile();

signals:
    void openFormRequested(const QString &file);
    void openTableRequested(const QString &file);
    void findInSourceRequested();
    void explorerRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    static QSettings hostSettings();
    void restorePlace();
    void createActions();
    void createMenus();
    void createSpeedBar();
    void addStatusButton(QAction *action, const char *name, const QString &text);
    void createStatusBar();
    void chooseForm();
    void chooseTable();
    void fillWindowMenu();
    void showAbout();

    QMdiArea *m_workspace;
    QToolBar *m_speedBar = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_previewState = nullptr;
    QMenu *m_fileMenu = nullptr;
    QMenu *m_windowMenu = nullptr;
    QMenu *m_helpMenu = nullptr;
    QAction *m_openForm = nullptr;
    QAction *m_openTable = nullptr;
    QAction *m_closeForm = nullptr;
    QAction *m_exit = nullptr;
    QAction *m_about = nullptr;
    QAction *m_findInSource = nullptr;
    QAction *m_explorer = nullptr;
    QAction *m_undoLastRun = nullptr;
    QAction *m_runs = nullptr;
    QAction *m_windows = nullptr;
    QAction *m_cascade = nullptr;
    QAction *m_tile = nullptr;
    QAction *m_preview = nullptr;
    QAction *m_changes = nullptr;
    bool m_hostMenuShown = true;
};

} // namespace host::qt
