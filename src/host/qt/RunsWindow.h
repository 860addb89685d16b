#pragma once

#include <QDialog>

class QPushButton;
class QTableWidget;

namespace host::qt {

class RunsCommands;

// The journal's runs, newest first, with Undo and Redo for the selected run
// (Redo is for an undo that is not redone). Not modal: it stays beside the
// forms and reads the journal again after each command and on Refresh.
class RunsWindow : public QDialog {
    Q_OBJECT

public:
    RunsWindow(RunsCommands &commands, QWidget *parent);

    void refresh();
    QTableWidget *table() const { return m_table; }
    QPushButton *undoButton() const { return m_undo; }
    QPushButton *redoButton() const { return m_redo; }
    // The selected run's id; "" when none is selected.
    QString selectedRun() const;
    void selectRun(const QString &id);

private:
    void updateButtons();

    RunsCommands &m_commands;
    QTableWidget *m_table;
    QPushButton *m_undo;
    QPushButton *m_redo;
    QPushButton *m_refresh;
};

} // namespace host::qt
