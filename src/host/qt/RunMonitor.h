#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <string>
#include <string_view>

class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace host {
struct ActionRecord;
struct ProgressCount;
}

namespace host::qt {

class HostWindow;

// Follows the user's actions on the Qt desktop. While a handler runs, the
// status line shows what the host does with its count, rate and time left;
// a run over a second also shows a small progress box with Stop. Input to
// the forms during a run is refused, not queued; the progress box, the
// dialog or view the run waits in, and Ctrl+Break stay live. When an action
// ends the status line keeps its final word: stopped, then failed forms
// (with Details…), then the system's own last message, each with the time
// the run took.
class RunMonitor : public QObject {
    Q_OBJECT

public:
    explicit RunMonitor(HostWindow *window);
    ~RunMonitor() override;

    // A report of the running action; keeps the windows painted.
    void update(std::string_view text);

    QDialog *progressBox() const { return m_box; }
    QPushButton *stopButton() const { return m_stop; }
    QToolButton *detailsButton() const { return m_details; }
    // The standing field of the names that methods still name after the
    // last action that renamed objects; hidden when there are none.
    QToolButton *namesLeftButton() const { return m_namesLeft; }

signals:
    // The user asks to see where a name is still named.
    void findNameRequested(const QString &name);

public:
    // The final word of the last action and its details, for the Details
    // list.
    QStringList details() const { return m_detailLines; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startRun();
    void endRun(const ActionRecord &action);
    void showDetails();
    void showNamesLeft(const ActionRecord &action);
    QString countText(const ProgressCount &count) const;
    bool mayReceiveInput(QObject *watched) const;

    QPointer<HostWindow> m_window;
    QDialog *m_box = nullptr;
    QLabel *m_boxText = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_stop = nullptr;
    QToolButton *m_details = nullptr;
    QToolButton *m_namesLeft = nullptr;
    QStringList m_detailLines;
    bool m_inRun = false;
    int m_actionListener = -1;
    int m_changeListener = -1;
    std::string m_lastMessage; // the last text a handler put into a field
};

} // namespace host::qt
