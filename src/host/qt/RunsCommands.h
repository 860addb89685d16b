#pragma once

#include <QObject>
#include <QPointer>

#include <string>

class QWidget;

namespace host::qt {

class HostWindow;
class RunsWindow;

// The journal on the desktop: Undo Last Run (a question first), the Runs
// window, and the word after a crash that the last run did not finish.
class RunsCommands : public QObject {
    Q_OBJECT

public:
    explicit RunsCommands(HostWindow &window);

    // Asks whether to put back the forms of the newest run to undo; Yes
    // undoes it and shows what that came to.
    void undoLastRun();
    void showRuns();
    RunsWindow *runsWindow() const;
    // The run, then what its undo or redo came to, in a message box over
    // `parent`.
    void undo(const std::string &run, QWidget *parent);
    void redo(const std::string &run, QWidget *parent);
    // Once, at the desktop's start: the last run is unfinished.
    void tellUnfinishedRun();

private:
    HostWindow &m_window;
    QPointer<RunsWindow> m_runsWindow;
};

} // namespace host::qt
