/*
 * Lists the staged forms beside a diff of the current one, and applies or discards them. Staging
 * notifications, Apply and Discard lead to reload(), which refreshes the model and picks the
 * current row; a change of row reaches showSelected(), which fills the diff view. Changed check
 * marks reach showCounts(), which updates the summary and the buttons. The constructor connects
 * these signals before its first reload(), so the first fill takes the same path.
 */
#include "qt/ChangesWindow.h"

#include "qt/ChangesView.h"
#include "qt/Guard.h"
#include "qt/MessageBoxes.h"
#include "qt/StagedFormsModel.h"

#include "host/frontend/Preview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace host::qt {

ChangesWindow::ChangesWindow(QWidget *parent)
    : QWidget(parent, Qt::Window), m_model(new StagedFormsModel(this)), m_forms(new QListView),
      m_changes(new ChangesView), m_summary(new QLabel), m_outcome(new QLabel),
      m_checkAll(new QPushButton(tr("Check &All"))), m_uncheckAll(new QPushButton(tr("&Uncheck All"))),
      m_apply(new QPushButton(tr("&Apply"))), m_discard(new QPushButton(tr("&Discard")))
{
    setWindowTitle(tr("Changes"));
    m_forms->setModel(m_model);
    m_forms->setUniformItemSizes(true);
    m_forms->setSelectionMode(QAbstractItemView::SingleSelection);
    m_apply->setToolTip(tr("Write the checked forms; the others stay staged"));
    m_discard->setToolTip(tr("Drop every staged form; no file changes"));
    m_outcome->setWordWrap(true);

    auto *splitter = new QSplitter;
    splitter->addWidget(m_forms);
    splitter->addWidget(m_changes);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({260, 640});

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_summary, 1);
    buttons->addWidget(m_checkAll);
    buttons->addWidget(m_uncheckAll);
    buttons->addWidget(m_apply);
    buttons->addWidget(m_discard);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(m_outcome);
    layout->addLayout(buttons);

    connect(m_checkAll, &QPushButton::clicked, this, [this] { m_model->setAllChecked(true); });
    connect(m_uncheckAll, &QPushButton::clicked, this, [this] { m_model->setAllChecked(false); });
    connect(m_apply, &QPushButton::clicked, this, &ChangesWindow::apply);
    connect(m_discard, &QPushButton::clicked, this, &ChangesWindow::discard);
    connect(m_model, &StagedFormsModel::checksChanged, this, &ChangesWindow::showCounts);
    // setModel() gives the view its selection model, so this connection has to come after it.
    connect(m_forms->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &ChangesWindow::showSelected);
    m_listener = addPreviewListener([this] { scheduleReload(); });
    reload();
    resize(960, 600);
}

ChangesWindow::~ChangesWindow()
{
    // The listener captured this window's pointer; left registered, it could be called after the
    // window is gone.
    removePreviewListener(m_listener);
}

QString ChangesWindow::summaryText() const
{
    return m_summary->text();
}

// A long run stages many forms in a row: the list is read again once, when
// the event loop comes round.
void ChangesWindow::scheduleReload()
{
    if (m_reloadPending)
        return;
    m_reloadPending = true;
    // With this window as context, the pending call is dropped if the window is destroyed first.
    QTimer::singleShot(0, this, &ChangesWindow::reload);
}

void ChangesWindow::reload()
{
    // Cleared before the work, so that a notification arriving during it schedules another reload.
    m_reloadPending = false;
    const QModelIndex current = m_forms->currentIndex();
    // Rows shift when forms leave the list, so the selection is remembered by path: with A, B and
    // C staged and C shown, once A is gone C is found at row 1 instead of 2. A path no longer
    // listed falls back to row 0.
    const std::string shown = current.isValid() ? m_model->form(current.row()).path : std::string();
    m_model->reload();
    int row = 0;
    for (int i = 0; i < m_model->rowCount(); ++i)
        if (m_model->form(i).path == shown)
            row = i;
    if (m_model->rowCount() > 0)
        m_forms->setCurrentIndex(m_model->index(row));
    else
        m_changes->showNothing();
}

void ChangesWindow::showSelected()
{
    const QModelIndex current = m_forms->currentIndex();
    if (!current.isValid()) {
        m_changes->showNothing();
        return;
    }
    const std::string path = m_model->form(current.row()).path;
    guarded([&] { m_changes->showChanges(stagedChanges(path)); });
}

void ChangesWindow::showCounts()
{
    m_summary->setText(tr("%1 of %2 forms checked").arg(m_model->checkedCount()).arg(m_model->rowCount()));
    m_apply->setEnabled(m_model->checkedCount() > 0);
    // Discard ignores the check marks, so one staged form is enough to enable it.
    m_discard->setEnabled(m_model->rowCount() > 0);
}

void ChangesWindow::apply()
{
    const std::vector<std::string> paths = m_model->checkedPaths();
    guarded([&] {
        const ActionRecord &action = applyStaged(paths);
        const std::string failures = action.failureSummary();
        // Unchanged forms count as written too: 2 saved and 1 unchanged give "3 forms written",
        // with failures appended after a semicolon.
        const int written = action.count(FormOutcome::Saved) + action.count(FormOutcome::Unchanged);
        const QString done = written == 1 ? tr("1 form written") : tr("%1 forms written").arg(written);
        m_outcome->setText(failures.empty() ? done + "."
                                            : done + "; " + QString::fromStdString(failures) + ".");
    });
    reload();
}

void ChangesWindow::discard()
{
    const QString question = tr("Drop the staged changes of %1 forms? No form file changes.")
                                 .arg(m_model->rowCount());
    // Only "Yes" goes on; any other answer leaves the staging as it is.
    if (showMessageBox(this, MessageKind::YesNoCancel, "Discard Changes", question.toStdString()) != "Yes")
        return;
    guarded([] { discardStaged(); });
    m_outcome->setText(tr("The staged changes were dropped."));
    reload();
}

} // namespace host::qt

#include "moc_ChangesWindow.cpp"
