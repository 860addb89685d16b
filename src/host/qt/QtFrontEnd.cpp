/*
 * Keeps the host's window and its child windows in step with the session. Changes arrive through
 * the subscription in apply(), which makes, places, activates or removes child windows and hands
 * the rest to the form's own window. What the user does goes the other way: signals and the event
 * filter call into Session, whose changes then come back through apply(). m_following is set while
 * the code itself activates a child, so that the two directions don't feed each other.
 */
#include "qt/QtFrontEnd.h"

#include "qt/ChangesWindow.h"
#include "qt/FindInSourceWindow.h"
#include "qt/FormExplorer.h"
#include "qt/FormMenu.h"
#include "qt/FormSubWindow.h"
#include "qt/FormWindow.h"
#include "qt/Guard.h"
#include "qt/HostWindow.h"
#include "qt/MessageBoxes.h"
#include "qt/QtDesktop.h"
#include "qt/RunMonitor.h"
#include "qt/RunsCommands.h"

#include "host/frontend/Session.h"

#include "host/Desktop.h"
#include "host/HostError.h"
#include "host/frontend/Preview.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMdiArea>

namespace host::qt {

// Members are built in the order the header declares them: the window first, since the desktop and
// the run commands need it. m_previousDesktop is read here, before the body installs the new
// desktop, so that the destructor can put it back.
QtFrontEnd::QtFrontEnd()
    : m_window(std::make_unique<HostWindow>()),
      m_desktop(std::make_unique<QtDesktop>(m_window.get())),
      m_runs(new RunsCommands(*m_window)), m_previousDesktop(&host::desktop())
{
    setDesktop(m_desktop.get());
    m_subscription = Session::instance().subscribe([this](const Change &change) {
        // A change is told while the core is busy; drawing it must not throw
        // back into the core.
        guarded([&] { apply(change); });
    });
    m_window->installEventFilter(this);
    connect(m_window.get(), &HostWindow::openFormRequested, this, &QtFrontEnd::openForm);
    connect(m_window.get(), &HostWindow::openTableRequested, this, &QtFrontEnd::openTable);
    connect(m_window.get(), &HostWindow::findInSourceRequested, this, &QtFrontEnd::showFindInSource);
    connect(&m_desktop->runMonitor(), &RunMonitor::findNameRequested, this,
            &QtFrontEnd::findNameInSource);
    connect(m_window.get(), &HostWindow::explorerRequested, this, &QtFrontEnd::openExplorer);
    connect(m_window->closeFormAction(), &QAction::triggered, this,
            [] { guarded([] { Session::instance().chooseMenu("&Close"); }); });
    // With no child active the signal carries a null pointer; the cast passes it on as null and
    // userActivated() ignores it.
    connect(m_window->workspace(), &QMdiArea::subWindowActivated, this,
            [this](QMdiSubWindow *child) { userActivated(qobject_cast<FormSubWindow *>(child)); });
    connect(m_window->previewAction(), &QAction::triggered, this,
            [](bool on) { guarded([on] { setPreview(on); }); });
    connect(m_window->changesAction(), &QAction::triggered, this, [this] { showChanges(); });
    m_previewListener = addPreviewListener([this] { showPreviewState(); });
    showPreviewState();
    m_window->setSpeedBarShown(Session::instance().isSpeedBarShown());
    followMenuBar();
}

// The listeners go first, since their lambdas hold this object. The old desktop returns only if
// ours is still installed, so one set later by other code is left alone. The host's menu is shown
// again because m_formMenu is destroyed before m_window, members going in reverse order.
QtFrontEnd::~QtFrontEnd()
{
    removePreviewListener(m_previewListener);
    Session::instance().unsubscribe(m_subscription);
    if (&host::desktop() == m_desktop.get())
        setDesktop(m_previousDesktop);
    m_window->removeEventFilter(this);
    m_window->showHostMenu();
}

FormSubWindow *QtFrontEnd::subWindow(const Form &form) const
{
    // The map holds guarded pointers keyed by form instance: a child window that Qt has already
    // deleted reads as null here, the same as a form without an entry.
    const auto found = m_windows.find(form.instance().get());
    return found == m_windows.end() ? nullptr : found->second.data();
}

FormWindow *QtFrontEnd::formWindow(const Form &form) const
{
    FormSubWindow *child = subWindow(form);
    return child ? child->formWindow() : nullptr;
}

void QtFrontEnd::openForm(const QString &file)
{
    guarded([&] {
        if (Session::instance().openForm(file.toStdString(), WinStyleDefault) ==
            Session::OpenOutcome::Failed)
            m_desktop->message(MessageKind::Stop, "Open Form", lastError());
    });
}

void QtFrontEnd::showFindInSource()
{
    if (!m_findInSource)
        m_findInSource = new FindInSourceWindow(m_window.get());
    m_findInSource->open();
}

void QtFrontEnd::findNameInSource(const QString &name)
{
    showFindInSource();
    // The window is reused and may still hold the options of an earlier search, so each is set
    // before find() runs: for a name like Total, neither SubTotal nor total should match.
    m_findInSource->fixedTextBox()->setChecked(true);
    m_findInSource->wholeWordsBox()->setChecked(true);
    m_findInSource->ignoreCaseBox()->setChecked(false);
    m_findInSource->patternField()->setText(name);
    m_findInSource->find();
}

void QtFrontEnd::openTable(const QString &file)
{
    guarded([&] {
        const int view = m_desktop->openTableView(file.toStdString(),
                                                  QFileInfo(file).fileName().toStdString());
        if (view < 0) {
            m_desktop->message(MessageKind::Stop, "Open Table", lastError());
            return;
        }
        m_desktop->waitTableView(view);
    });
}

FormExplorer *QtFrontEnd::explorer() const
{
    return m_explorer.data();
}

FormExplorer *QtFrontEnd::openExplorer()
{
    // WA_DeleteOnClose destroys the explorer when it is closed, and the QPointer then turns null,
    // so the next call builds a fresh one. While it is open the same one is brought to the front.
    if (!m_explorer) {
        m_explorer = new FormExplorer(m_window.get());
        m_explorer->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_explorer->show();
    m_explorer->raise();
    m_explorer->activateWindow();
    return m_explorer;
}

ChangesWindow &QtFrontEnd::showChanges()
{
    if (!m_changes)
        m_changes = new ChangesWindow(m_window.get());
    m_changes->show();
    m_changes->raise();
    m_changes->activateWindow();
    return *m_changes;
}

void QtFrontEnd::showPreviewState()
{
    m_window->showPreviewState(isPreviewOn(), stagedCount());
}

// True lets the window close. After Yes the number still staged decides, not the summary text:
// with 3 staged and 1 failing, stagedCount() is 1 and the user stays, with the Changes window
// open. No leaves with the changes unwritten; any other answer, such as Cancel, stays.
bool QtFrontEnd::mayLeave()
{
    const std::size_t staged = stagedCount();
    if (staged == 0)
        return true;
    const std::string question =
        (staged == 1 ? std::string("1 form has staged changes")
                     : std::to_string(staged) + " forms have staged changes") +
        " that are not written. Apply them before leaving? No leaves the form files as they are.";
    const std::string answer =
        showMessageBox(m_window.get(), MessageKind::YesNoCancel, "Preview Changes", question);
    if (answer == "No")
        return true;
    if (answer != "Yes")
        return false;
    std::string failures;
    guarded([&] {
        std::vector<std::string> paths;
        for (const StagedForm &form : stagedForms())
            paths.push_back(form.path);
        failures = applyStaged(paths).failureSummary();
    });
    if (stagedCount() == 0)
        return true;
    // What could not be written stays staged for the user to look at.
    showMessageBox(m_window.get(), MessageKind::Stop, "Preview Changes",
                   (failures.empty() ? std::string("Not every form was written")
                                     : failures) +
                       ". The forms not written are still staged.");
    showChanges();
    return false;
}

void QtFrontEnd::apply(const Change &change)
{
    Session &session = Session::instance();
    switch (change.kind) {
    // A form can be opened hidden, so it gets a window only once the session says it is shown.
    // ensureWindow() returns the existing one if both kinds arrive for the same form.
    case Change::Kind::FormOpened:
    case Change::Kind::Shown:
        if (session.isShown(change.form))
            ensureWindow(change.form);
        break;
    case Change::Kind::FormClosed:
        removeWindow(change.form);
        break;
    case Change::Kind::Activated:
        followActiveForm();
        break;
    case Change::Kind::Geometry:
        place(change.form);
        break;
    case Change::Kind::MenuBar:
        followMenuBar();
        break;
    case Change::Kind::SpeedBar:
        m_window->setSpeedBarShown(session.isSpeedBarShown());
        break;
    default:
        if (FormWindow *shown = formWindow(change.form))
            shown->apply(change);
        break;
    }
}

FormSubWindow *QtFrontEnd::ensureWindow(const Form &form)
{
    if (FormSubWindow *existing = subWindow(form))
        return existing;
    auto *content = new FormWindow(form, m_window->scale());
    auto *child = new FormSubWindow(content);
    m_window->workspace()->addSubWindow(child);
    // Entered in the map before place(), which finds the child through subWindow().
    m_windows[form.instance().get()] = child;
    place(form);
    // Showing a child can make the workspace activate it, which would reach userActivated() and
    // look like the user's choice. The flag holds that back, and followActiveForm() then activates
    // the form the session names.
    m_following = true;
    child->show();
    m_following = false;
    followActiveForm();
    content->focusFirstObject();
    return child;
}

void QtFrontEnd::removeWindow(const Form &form)
{
    const auto found = m_windows.find(form.instance().get());
    if (found == m_windows.end())
        return;
    if (FormSubWindow *child = found->second.data())
        child->closeByHost();
    // The entry goes even when the child is already deleted, so no stale instance address stays
    // behind as a key.
    m_windows.erase(found);
}

void QtFrontEnd::place(const Form &form)
{
    if (FormSubWindow *child = subWindow(form))
        child->place(Session::instance().geometry(form), m_window->scale());
}

void QtFrontEnd::followActiveForm()
{
    const Form active = Session::instance().activeForm();
    FormSubWindow *child = active.isAssigned() ? subWindow(active) : nullptr;
    if (child && m_window->workspace()->activeSubWindow() != child) {
        m_following = true;
        m_window->workspace()->setActiveSubWindow(child);
        m_following = false;
    }
    followMenuBar();
}

void QtFrontEnd::followMenuBar()
{
    Session &session = Session::instance();
    // The old bar may be the one whose entry is being chosen right now.
    if (m_formMenu)
        m_formMenu.release()->deleteLater();
    if (session.isHostMenuBar()) {
        m_window->showHostMenu();
    } else {
        m_formMenu = std::make_unique<FormMenu>(
            session.menuBar(),
            [](const std::string &text) {
                guarded([&] { Session::instance().chooseMenu(text); });
            },
            m_window.get());
        m_window->showFormMenu(m_formMenu->entries());
    }
}

void QtFrontEnd::userActivated(FormSubWindow *child)
{
    if (m_following || !child)
        return;
    const Form form = child->form();
    guarded([&] {
        Session &session = Session::instance();
        // Asks for focus only when the form differs from the active one, so activating the same
        // child again has no effect on the session.
        if (session.activeForm().instance() != form.instance())
            session.focus(form);
    });
}

void QtFrontEnd::userReturned()
{
    // A handler's own dialog gives the window back when it closes: the user
    // has not been away then.
    if (Session::instance().isHandlerRunning())
        return;
    // Focuses the form that is already active, which userActivated() would skip: the return itself
    // is what the session is told.
    const Form active = Session::instance().activeForm();
    if (active.isAssigned() && subWindow(active))
        guarded([&] { Session::instance().focus(active); });
}

bool QtFrontEnd::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window.get()) {
        // Leaving the host closes every form first, each with its close event.
        if (event->type() == QEvent::Close) {
            // Returning true keeps the close event from the window, so it stays open. Otherwise
            // the event goes on to the window after the forms are closed.
            if (!mayLeave()) {
                event->ignore();
                return true;
            }
            guarded([] { Session::instance().closeAll(); });
        }
        // Back from another application or a window of the host's own.
        else if (event->type() == QEvent::WindowActivate)
            userReturned();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace host::qt

#include "moc_QtFrontEnd.cpp"
