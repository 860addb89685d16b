/*
 * Carries out the host's desktop calls with Qt windows. Table views are kept in m_tableViews under
 * an id that openTableView() hands out; waitTableView() blocks on that id in a nested event loop,
 * and closeTableView() deletes the view and forgets the id. Status texts drive both the busy
 * cursor and the run monitor.
 */
#include "qt/QtDesktop.h"

#include "qt/ArrayViewDialog.h"
#include "qt/HostWindow.h"
#include "qt/MessageBoxes.h"
#include "qt/RunMonitor.h"
#include "qt/TableViewDialog.h"

#include <QApplication>
#include <QEventLoop>

namespace host::qt {

namespace {
QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}
} // namespace

QtDesktop::QtDesktop(HostWindow *window)
    : m_window(window), m_monitor(std::make_unique<RunMonitor>(window))
{
}

QtDesktop::~QtDesktop()
{
    for (auto &[id, view] : m_tableViews)
        delete view.data();
    // Override cursors form a stack in QApplication, so one still pushed by status() has to be
    // popped here.
    if (m_busy)
        QApplication::restoreOverrideCursor();
}

std::string QtDesktop::message(MessageKind kind, std::string_view caption, std::string_view text)
{
    return showMessageBox(m_window, kind, caption, text);
}

int QtDesktop::openTableView(const std::string &tablePath, const std::string &title)
{
    auto *view = new TableViewDialog(QString::fromStdString(title), m_window);
    if (!view->open(tablePath)) {
        delete view;
        // A view that failed to open is never registered, so no id is used up.
        return -1;
    }
    view->show();
    const int id = m_nextTableView++;
    m_tableViews.emplace(id, view);
    return id;
}

void QtDesktop::waitTableView(int id)
{
    TableViewDialog *view = tableView(id);
    if (view && view->isVisible()) {
        // What the run waits for, not the last thing it read.
        if (m_window)
            m_window->showStatus(QObject::tr("Showing %1: the run goes on when it is closed")
                                     .arg(view->windowTitle()));
        QEventLoop loop;
        QObject::connect(view, &QDialog::finished, &loop, &QEventLoop::quit);
        // The view may be destroyed without finishing, for instance by closeTableView() called
        // inside this loop, which would otherwise never end.
        QObject::connect(view, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::DialogExec);
    }
    // Looks the id up again, because the view pointer may be stale after the loop.
    closeTableView(id);
}

void QtDesktop::closeTableView(int id)
{
    const auto found = m_tableViews.find(id);
    if (found == m_tableViews.end())
        return;
    delete found->second.data();
    m_tableViews.erase(found);
}

TableViewDialog *QtDesktop::tableView(int id) const
{
    const auto found = m_tableViews.find(id);
    return found == m_tableViews.end() ? nullptr : found->second.data();
}

void QtDesktop::arrayView(std::string_view title, const std::vector<std::string> &values)
{
    ArrayViewDialog view(toQString(title), values, m_window);
    view.exec();
}

void QtDesktop::status(std::string_view text)
{
    const bool busy = !text.empty();
    // Acts only on a change between idle and busy: three texts in a row push one cursor, and one
    // empty text pops it.
    if (busy != m_busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::BusyCursor);
        else
            QApplication::restoreOverrideCursor();
        m_busy = busy;
    }
    m_monitor->update(text);
}

} // namespace host::qt
