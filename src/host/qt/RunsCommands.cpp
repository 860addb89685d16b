/*
 * Lets the user undo or redo a saved run, see the list of runs and learn that the last one did not
 * finish. The undoing itself lies behind undoRun() and redoRun(); here the user is asked before
 * the last run is undone, the outcome is shown in a message box and an existing runs window is
 * refreshed. The object is a child of the host window and is deleted with it.
 */
#include "qt/RunsCommands.h"

#include "qt/HostWindow.h"
#include "qt/RunsWindow.h"

#include "host/frontend/Runs.h"

#include <QAction>
#include <QDateTime>
#include <QMessageBox>

namespace host::qt {

namespace {

QString when(std::chrono::system_clock::time_point time)
{
    // Qt takes whole milliseconds here and shows them in local time.
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(millis).toString("yyyy-MM-dd HH:mm:ss");
}

QString forms(int count)
{
    return count == 1 ? QObject::tr("1 form") : QObject::tr("%1 forms").arg(count);
}

void showChange(const RunChange &change, QWidget *parent, const QString &caption)
{
    QMessageBox box(change.ok ? QMessageBox::Information : QMessageBox::Warning, caption,
                    QString::fromStdString(change.message), QMessageBox::Ok, parent);
    QStringList problems;
    for (const std::string &problem : change.problems)
        problems << QString::fromStdString(problem);
    // The problems, one to a line, go behind the box's details button, which appears only when
    // there are any.
    if (!problems.isEmpty())
        box.setDetailedText(problems.join('\n'));
    box.exec();
}

} // namespace

RunsCommands::RunsCommands(HostWindow &window) : QObject(&window), m_window(window)
{
    connect(window.undoLastRunAction(), &QAction::triggered, this, &RunsCommands::undoLastRun);
    connect(window.runsAction(), &QAction::triggered, this, &RunsCommands::showRuns);
}

RunsWindow *RunsCommands::runsWindow() const
{
    return m_runsWindow;
}

void RunsCommands::undoLastRun()
{
    std::string why;
    const std::string run = runToUndo(why);
    RunSummary summary;
    // Either call can fail, and the reason in why is then shown in place of the question.
    if (run.empty() || !describeRun(run, summary, why)) {
        QMessageBox::information(&m_window, tr("Undo Last Run"), QString::fromStdString(why));
        return;
    }
    // One arg() call fills all three places, so a "%3" inside the action's own text stays as it
    // is.
    QMessageBox question(QMessageBox::Question, tr("Undo Last Run"),
                         tr("Put back the %1 that this run saved?\n\n%2\nstarted %3")
                             .arg(forms(summary.formsChanged), QString::fromStdString(summary.action()),
                                  when(summary.started)),
                         QMessageBox::Yes | QMessageBox::No, &m_window);
    // Enter alone must not undo a run; anything but a clear Yes leaves the forms alone.
    question.setDefaultButton(QMessageBox::No);
    if (question.exec() != QMessageBox::Yes)
        return;
    undo(run, &m_window);
}

void RunsCommands::undo(const std::string &run, QWidget *parent)
{
    // showChange() returns once its box is closed; the list is then refreshed even if the undo
    // failed.
    showChange(undoRun(run), parent, tr("Undo"));
    if (m_runsWindow)
        m_runsWindow->refresh();
}

void RunsCommands::redo(const std::string &run, QWidget *parent)
{
    showChange(redoRun(run), parent, tr("Redo"));
    if (m_runsWindow)
        m_runsWindow->refresh();
}

void RunsCommands::showRuns()
{
    if (!m_runsWindow)
        m_runsWindow = new RunsWindow(*this, &m_window);
    m_runsWindow->refresh();
    m_runsWindow->show();
    m_runsWindow->raise();
    m_runsWindow->activateWindow();
}

void RunsCommands::tellUnfinishedRun()
{
    const RunSummary run = unfinishedLastRun();
    // An empty id means there is no unfinished run to tell of.
    if (run.id.empty())
        return;
    QMessageBox::warning(
        &m_window, tr("Unfinished Run"),
        tr("The last run did not finish: %1, started %2, had saved %3 when it ended.\n\n"
           "Undo Last Run puts them back.")
            .arg(QString::fromStdString(run.action()), when(run.started), forms(run.formsChanged)));
}

} // namespace host::qt

#include "moc_RunsCommands.cpp"
