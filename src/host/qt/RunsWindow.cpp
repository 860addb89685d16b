/*
 * Fills a table with the journal's runs and hands the selected one to RunsCommands for undo or
 * redo. The table is the only store between refreshes: the run's id, its state and whether it may
 * be redone are read back from the cells of the selected row. After a command the rows are built
 * anew and the same run is selected again by its id, since its row may have moved. The buttons
 * follow the selection through updateButtons.
 */
#include "qt/RunsWindow.h"

#include "qt/RunsCommands.h"

#include "host/frontend/Runs.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace host::qt {

namespace {

// The order matches the heading labels and the column count set in the constructor, so a new
// column has to be added in all three places.
enum Column { RunColumn, StartedColumn, FormsColumn, StateColumn, ActionColumn };

QString localTime(std::chrono::system_clock::time_point time)
{
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(millis).toString("yyyy-MM-dd HH:mm:ss");
}

QTableWidgetItem *cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    // Leaving out ItemIsEditable keeps the cells read-only while their rows can still be selected.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

} // namespace

RunsWindow::RunsWindow(RunsCommands &commands, QWidget *parent)
    : QDialog(parent), m_commands(commands), m_table(new QTableWidget(this)),
      m_undo(new QPushButton(tr("&Undo"), this)), m_redo(new QPushButton(tr("Re&do"), this)),
      m_refresh(new QPushButton(tr("Re&fresh"), this))
{
    setWindowTitle(tr("Runs"));
    m_table->setColumnCount(5);
    m_table->setHorizontalHeaderLabels({tr("Run"), tr("Started"), tr("Forms"), tr("State"), tr("Action")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->addButton(m_undo, QDialogButtonBox::ActionRole);
    buttons->addButton(m_redo, QDialogButtonBox::ActionRole);
    buttons->addButton(m_refresh, QDialogButtonBox::ResetRole);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    connect(m_refresh, &QPushButton::clicked, this, &RunsWindow::refresh);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &RunsWindow::updateButtons);
    // The id is taken before the command because refresh replaces the items that selectedRun
    // reads.
    connect(m_undo, &QPushButton::clicked, this, [this] {
        const QString run = selectedRun();
        m_commands.undo(run.toStdString(), this);
        refresh();
        selectRun(run);
    });
    connect(m_redo, &QPushButton::clicked, this, [this] {
        const QString run = selectedRun();
        m_commands.redo(run.toStdString(), this);
        refresh();
        selectRun(run);
    });
    resize(900, 420);
    refresh();
}

void RunsWindow::refresh()
{
    const std::vector<RunSummary> runs = journalRuns();
    m_table->setRowCount(int(runs.size()));
    for (int row = 0; row < int(runs.size()); ++row) {
        const RunSummary &run = runs[std::size_t(row)];
        // A run with a problem still gets a row: the problem stands in the action column, and the
        // start time and form count stay blank.
        const bool readable = run.problem.empty();
        QString action = QString::fromStdString(readable ? run.action() : run.problem);
        // Each request goes on a line of its own below the action; resizeRowsToContents then makes
        // the row tall enough.
        for (const std::string &request : run.requests)
            action += "\n" + QString::fromStdString(request);
        QTableWidgetItem *id = cell(QString::fromStdString(run.id));
        // The answer for the Redo button travels with the id cell, so updateButtons needs no
        // second look at the journal.
        id->setData(Qt::UserRole, run.isUndo() && !run.redone && run.state == RunState::Finished);
        m_table->setItem(row, RunColumn, id);
        m_table->setItem(row, StartedColumn, cell(readable ? localTime(run.started) : QString()));
        QTableWidgetItem *forms = cell(readable ? QString::number(run.formsChanged) : QString());
        forms->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_table->setItem(row, FormsColumn, forms);
        m_table->setItem(row, StateColumn, cell(QString::fromStdString(run.stateText())));
        m_table->setItem(row, ActionColumn, cell(action));
    }
    m_table->resizeColumnsToContents();
    m_table->resizeRowsToContents();
    // New items in a row that stays selected need not raise a selection change, so the buttons are
    // brought up to date here.
    updateButtons();
}

QString RunsWindow::selectedRun() const
{
    const QList<QTableWidgetItem *> selected = m_table->selectedItems();
    if (selected.isEmpty())
        return {};
    return m_table->item(selected.front()->row(), RunColumn)->text();
}

void RunsWindow::selectRun(const QString &id)
{
    // An id that is no longer listed leaves the selection as it is.
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (m_table->item(row, RunColumn)->text() == id) {
            m_table->selectRow(row);
            return;
        }
    }
}

void RunsWindow::updateButtons()
{
    const QList<QTableWidgetItem *> selected = m_table->selectedItems();
    const QTableWidgetItem *id = selected.isEmpty() ? nullptr : m_table->item(selected.front()->row(), RunColumn);
    const QString state = id ? m_table->item(id->row(), StateColumn)->text() : QString();
    // This compares the words shown in the state column, which come from stateText; rewording them
    // there would change when Undo is offered.
    m_undo->setEnabled(id && state != "undone" && state != "damaged");
    m_redo->setEnabled(id && id->data(Qt::UserRole).toBool());
}

} // namespace host::qt

#include "moc_RunsWindow.cpp"
