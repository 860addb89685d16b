#pragma once

#include "host/Forms.h"

#include <QObject>
#include <QPointer>

#include <map>
#include <memory>

namespace host {
class Desktop;
class FormInstance;
struct Change;
}

namespace host::qt {

class ChangesWindow;
class FindInSourceWindow;
class FormExplorer;
class FormMenu;
class FormSubWindow;
class FormWindow;
class HostWindow;
class QtDesktop;
class RunsCommands;

// The Qt desktop of the host: the host's window, its dialogs, and a child
// window for every shown form, kept in step with the host's state. While it
// lives it is the host's desktop.
class QtFrontEnd : public QObject {
    Q_OBJECT

public:
    QtFrontEnd();
    ~QtFrontEnd() override;

    HostWindow &window() const { return *m_window; }
    QtDesktop &desktop() const { return *m_desktop; }
    RunsCommands &runs() const { return *m_runs; }

    // The child window of a shown form; nullptr for a hidden or closed one.
    FormSubWindow *subWindow(const Form &form) const;
    FormWindow *formWindow(const Form &form) const;

    // The host window's commands.
    void openForm(const QString &file);
    void openTable(const QString &file);
    void showFindInSource();
    // Find in Source on a name, as a whole word of fixed text: where the
    // methods still name an object that a rename took away.
    void findNameInSource(const QString &name);
    // nullptr until first shown.
    FindInSourceWindow *findInSourceWindow() const { return m_findInSource; }
    // The form explorer, over the host's window; one at a time.
    FormExplorer *openExplorer();
    FormExplorer *explorer() const;
    // The Changes window, made on first use.
    ChangesWindow &showChanges();
    ChangesWindow *changesWindow() const { return m_changes; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply(const Change &change);
    FormSubWindow *ensureWindow(const Form &form);
    void removeWindow(const Form &form);
    void place(const Form &form);
    void followActiveForm();
    void followMenuBar();
    void userActivated(FormSubWindow *child);
    void userReturned();
    void showPreviewState();
    // Leaving with staged forms asks whether to apply them first; false when
    // the user stays.
    bool mayLeave();

    std::unique_ptr<HostWindow> m_window;
    std::unique_ptr<QtDesktop> m_desktop;
    RunsCommands *m_runs; // owned by the window
    Desktop *m_previousDesktop;
    int m_subscription = -1;
    std::map<const FormInstance *, QPointer<FormSubWindow>> m_windows;
    std::unique_ptr<FormMenu> m_formMenu;
    FindInSourceWindow *m_findInSource = nullptr; // a child of the host's window
    ChangesWindow *m_changes = nullptr; // a child of the host's window
    int m_previewListener = -1;
    bool m_following = false;
    QPointer<FormExplorer> m_explorer;
};

} // namespace host::qt
