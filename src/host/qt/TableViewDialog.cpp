/*
 * Drives a modal window over one table's records. open() must succeed before there is anything to
 * fit, count or explore, since those steps read the model it fills. Heading clicks and the filter
 * box both end in select(), which runs the sort or filter under a BusyProgress and then redraws
 * the arrow and the count from the model's selection, not from the widgets, so a stopped run still
 * shows the truth. Copying, exploring and viewing a cell fetch whole values through
 * WholeValueRole, while an export works on the selection itself.
 */
#include "qt/TableViewDialog.h"

#include "qt/BusyProgress.h"
#include "qt/FormExplorer.h"
#include "qt/MemoViewerDialog.h"
#include "qt/MessageBoxes.h"
#include "qt/TableRecordsModel.h"

#include "host/HostError.h"
#include "host/Tables.h"
#include "host/frontend/DelimitedText.h"
#include "host/frontend/TableExport.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <map>
#include <set>

namespace host::qt {

namespace {
using Order = TableSelection::Order;

// Columns are fitted to the heading and the first rows only: fitting to
// every row would read the whole table.
constexpr int rowsMeasured = 32;
// In average character widths. It caps what cells may ask for, not headings: a longer heading
// still gets its full width.
constexpr int charactersWidest = 60;
constexpr int rowsShownAtOpening = 20;
// Every change of the text restarts this wait, so the filter runs once typing pauses and not at
// each letter.
constexpr int filterDelayMilliseconds = 350;

QPushButton *plainButton(const QString &text, QWidget *parent)
{
    // Enter in the filter box or the grid is theirs, never a button's.
    auto *button = new QPushButton(text, parent);
    // A push button inside a QDialog is auto-default unless told otherwise, and Enter would then
    // click it.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}
} // namespace

TableViewDialog::TableViewDialog(const QString &title, QWidget *parent)
    : QDialog(parent), m_model(new TableRecordsModel(this)), m_view(new QTableView(this)),
      m_filter(new QLineEdit(this)), m_refresh(plainButton(tr("&Refresh"), this)),
      m_copy(plainButton(tr("&Copy"), this)), m_export(plainButton(tr("&Export CSV..."), this)),
      m_explore(plainButton(tr("E&xplore"), this)),
      m_count(new QLabel(this)), m_filterDelay(new QTimer(this))
{
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);
    setSizeGripEnabled(true);

    m_filter->setPlaceholderText(tr("Filter: text in any column"));
    m_filter->setClearButtonEnabled(true);
    m_filterDelay->setSingleShot(true);
    m_filterDelay->setInterval(filterDelayMilliseconds);
    // The overload without arguments drops the signal's text and restarts a running timer with its
    // set interval.
    connect(m_filter, &QLineEdit::textChanged, m_filterDelay, qOverload<>(&QTimer::start));
    connect(m_filter, &QLineEdit::returnPressed, this, &TableViewDialog::applyFilter);
    connect(m_filterDelay, &QTimer::timeout, this, &TableViewDialog::applyFilter);
    connect(m_refresh, &QPushButton::clicked, this, &TableViewDialog::refresh);
    connect(m_copy, &QPushButton::clicked, this, &TableViewDialog::copySelection);
    connect(m_export, &QPushButton::clicked, this, &TableViewDialog::chooseExport);
    connect(m_explore, &QPushButton::clicked, this, &TableViewDialog::exploreCurrentRecord);
    m_explore->setToolTip(tr("The current record's object in the form explorer"));
    // Stays hidden until open() has found both fields it needs.
    m_explore->hide();

    m_view->setModel(m_model);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setAlternatingRowColors(true);
    m_view->setWordWrap(false);
    // The dialog sees the grid's keys before the grid does; see eventFilter.
    m_view->installEventFilter(this);
    connect(m_view, &QTableView::doubleClicked, this, &TableViewDialog::showCell);
    QHeaderView *rows = m_view->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(fontMetrics().height() + 6);
    QHeaderView *headings = m_view->horizontalHeader();
    headings->setSectionResizeMode(QHeaderView::Interactive);
    headings->setSectionsClickable(true);
    headings->setSortIndicatorShown(true);
    // Section -1 is no column, so no heading bears an arrow until a sort is chosen.
    headings->setSortIndicator(-1, Qt::AscendingOrder);
    // A click on a heading sorts; it does not select the column.
    disconnect(headings, &QHeaderView::sectionPressed, nullptr, nullptr);
    // Dragging across the headings would select columns too. A null receiver drops every
    // connection of the signal, so one of our own would have to be made after this.
    disconnect(headings, &QHeaderView::sectionEntered, nullptr, nullptr);
    connect(headings, &QHeaderView::sectionClicked, this, &TableViewDialog::headingClicked);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *close = plainButton(tr("Close"), this);
    buttons->addButton(close, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *tools = new QHBoxLayout;
    tools->addWidget(m_filter, 1);
    tools->addWidget(m_refresh);
    tools->addWidget(m_copy);
    tools->addWidget(m_export);
    tools->addWidget(m_explore);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_count, 1);
    bottom->addWidget(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(m_view);
    layout->addLayout(bottom);
}

bool TableViewDialog::open(const std::string &table)
{
    if (!m_model->open(table))
        return false;
    const std::vector<std::string> &fields = m_model->selection().fieldNames();
    for (std::size_t field = 0; field < fields.size(); ++field) {
        // Names must match exactly, case included. Where a table has both Object and ObjectName,
        // the later field is used.
        if (fields[field] == "TableName")
            m_formField = int(field);
        else if (fields[field] == "Object" || fields[field] == "ObjectName")
            m_objectField = int(field);
    }
    m_explore->setVisible(m_formField >= 0 && m_objectField >= 0);
    // The columns come first, because fitWindow adds up the widths set here.
    fitColumns();
    fitWindow();
    showCount();
    return true;
}

void TableViewDialog::fitColumns()
{
    const QFontMetrics metrics = m_view->fontMetrics();
    const QFontMetrics headingMetrics = m_view->horizontalHeader()->fontMetrics();
    const int widest = metrics.averageCharWidth() * charactersWidest;
    // An empty table gives 0 rows, and its columns are then fitted to the headings alone.
    const int rows = std::min(m_model->rowCount(), rowsMeasured);
    for (int column = 0; column < m_model->columnCount(); ++column) {
        const QString heading = m_model->headerData(column, Qt::Horizontal).toString();
        // Room for the sort indicator beside the heading.
        int width = headingMetrics.horizontalAdvance(heading) + 36;
        for (int row = 0; row < rows; ++row) {
            // This is the display text, so a memo counts by its first line only.
            const QString text = m_model->index(row, column).data().toString();
            // With an average character of 7 pixels the cap is 420: a text of 300 pixels asks for
            // 312, one of 900 gets 420, and a heading of 80 has already claimed 116.
            width = std::max(width, std::min(metrics.horizontalAdvance(text) + 12, widest));
        }
        m_view->setColumnWidth(column, width);
    }
}

void TableViewDialog::fitWindow()
{
    // Every column and a screenful of rows, within the screen.
    int columns = 0;
    for (int column = 0; column < m_model->columnCount(); ++column)
        columns += m_view->columnWidth(column);
    const int frame = 2 * m_view->frameWidth();
    const int rowNumbers =
        m_view->verticalHeader()->fontMetrics().horizontalAdvance(QString::number(m_model->rowCount())) + 16;
    const int scrollBar = m_view->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QMargins margins = layout()->contentsMargins();
    const int width = columns + rowNumbers + frame + scrollBar + margins.left() + margins.right() + 4;
    // At least 4 rows, so that an empty table still opens as a usable window, and at most 20: 2
    // records give 4, 12 give 12 and 5000 give 20.
    const int rowsShown = std::min(std::max(m_model->rowCount(), 4), rowsShownAtOpening);
    const int height = m_view->horizontalHeader()->sizeHint().height() +
                       rowsShown * m_view->verticalHeader()->defaultSectionSize() + frame +
                       scrollBar + m_filter->sizeHint().height() + m_count->sizeHint().height() +
                       margins.top() + margins.bottom() + 3 * layout()->spacing() + 24;
    // Before it is shown, the dialog may not yet be on the screen where it will appear; the parent
    // is the better guide.
    const QScreen *screen = parentWidget() ? parentWidget()->screen() : this->screen();
    const QRect available = screen->availableGeometry();
    // The screen's share is applied after the minimum of 480, so a small screen wins. With 1920 by
    // 1040 available, the window gets at most 1824 by 936.
    resize(std::min(std::max(width, 480), available.width() * 95 / 100),
           std::min(height, available.height() * 9 / 10));
}

// The next order follows from what the model shows, not from the arrow, so after a stopped sort
// the same click asks for the same order again. Another column starts at ascending. The box's text
// goes along even if its delay is still running.
void TableViewDialog::headingClicked(int column)
{
    const TableSelection &shown = m_model->selection();
    Order order = Order::Ascending;
    if (shown.sortField() == column && shown.order() == Order::Ascending)
        order = Order::Descending;
    else if (shown.sortField() == column && shown.order() == Order::Descending)
        order = Order::Table;
    select(column, order, m_filter->text());
}

void TableViewDialog::applyFilter()
{
    // Enter can arrive while the delay is running; without this the timer would call here a second
    // time.
    m_filterDelay->stop();
    const TableSelection &shown = m_model->selection();
    // Compares with the filter in force, so text typed and taken back within the delay costs no
    // pass over the table. After a stopped filter the two still differ, and Enter tries again.
    if (m_filter->text().toStdString() == shown.filter())
        return;
    select(shown.sortField(), shown.order(), m_filter->text());
}

void TableViewDialog::select(int column, TableSelection::Order order, const QString &filter)
{
    QString what;
    // Table order needs no sort, so the text speaks of filtering and names no column.
    if (order == Order::Table)
        what = tr("Filtering %L1 records").arg(m_model->recordCount());
    else
        what = tr("Sorting %L1 records by %2")
                   .arg(m_model->recordCount())
                   .arg(m_model->headerData(column, Qt::Horizontal).toString());
    BusyProgress progress(this, what);
    // Cleared first, so that the box below cannot show the reason of an earlier failure.
    setLastError("");
    const bool selected = m_model->select(column, order, filter, progress.callback());
    // A cancelled run returns false as well, and the user's own stop needs no error box.
    if (!selected && !progress.wasCanceled())
        showMessageBox(this, MessageKind::HostError, windowTitle().toStdString(), lastError());
    // A stopped or failed choice leaves the view as it was, filter text aside.
    showSortIndicator();
    showCount();
}

void TableViewDialog::refresh()
{
    BusyProgress progress(this, tr("Reading %1 again").arg(windowTitle()));
    // Kept because a model that resets sends its view back to the top.
    const int top = m_view->verticalScrollBar()->value();
    setLastError("");
    if (!m_model->refresh(progress.callback()) && !progress.wasCanceled())
        showMessageBox(this, MessageKind::HostError, windowTitle().toStdString(), lastError());
    // The scroll bar holds the value within its range, so a position past the end of a shrunken
    // table becomes the last one.
    m_view->verticalScrollBar()->setValue(top);
    showCount();
}

// QHeaderView moves its arrow by itself on a click, before the sort has run. Setting it from the
// selection puts it back after a stop or failure, and removes it for table order.
void TableViewDialog::showSortIndicator()
{
    const TableSelection &shown = m_model->selection();
    QHeaderView *headings = m_view->horizontalHeader();
    if (shown.order() == Order::Table)
        headings->setSortIndicator(-1, Qt::AscendingOrder);
    else
        headings->setSortIndicator(shown.sortField(), shown.order() == Order::Ascending
                                                          ? Qt::AscendingOrder
                                                          : Qt::DescendingOrder);
}

// The filter in force picks the wording, not the text in the box: after a stopped filter the
// earlier count stands.
void TableViewDialog::showCount()
{
    const long records = m_model->recordCount();
    const long rows = m_model->selection().rowCount();
    if (m_model->selection().filter().empty())
        m_count->setText(records == 1 ? tr("1 record") : tr("%L1 records").arg(records));
    else
        m_count->setText(tr("%L1 of %L2 records").arg(rows).arg(records));
}

QString TableViewDialog::selectedText() const
{
    // Rows in order, and in each the selected columns left to right.
    std::map<int, std::set<int>> cells;
    // Ranges come in the order they were picked and may overlap. The map and the sets sort them
    // and hold each cell once: picking row 5 column 2, then row 3 columns 4 and 0, gives row 3
    // with 0 and 4, then row 5 with 2.
    for (const QItemSelectionRange &range : m_view->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            for (int column = range.left(); column <= range.right(); ++column)
                cells[row].insert(column);
    std::string text;
    for (const auto &[row, columns] : cells) {
        bool first = true;
        for (int column : columns) {
            // Tabs separate the selected cells only: columns 0 and 4 of a row are one tab apart,
            // whatever lies between them.
            if (!first)
                text += '\t';
            first = false;
            // The whole value is asked for, since the display text would cut a memo to its first
            // line.
            text += tabSeparatedCell(m_model->index(row, column)
                                         .data(TableRecordsModel::WholeValueRole)
                                         .toString()
                                         .toStdString());
        }
        // Each row ends its line, the last one too; an empty selection gives an empty text.
        text += '\n';
    }
    return QString::fromStdString(text);
}

void TableViewDialog::copySelection()
{
    QApplication::clipboard()->setText(selectedText());
}

void TableViewDialog::chooseExport()
{
    // Only the last suffix is replaced: a table file "orders.old.db" suggests "orders.old.csv".
    const QString suggested =
        QFileInfo(QString::fromStdString(m_model->selection().tablePath())).completeBaseName() + ".csv";
    const QString file = QFileDialog::getSaveFileName(this, tr("Export CSV"), suggested,
                                                      tr("CSV files (*.csv);;All files (*)"));
    // The name is empty when the user leaves the file dialog without choosing.
    if (!file.isEmpty())
        exportTo(file);
}

bool TableViewDialog::exportTo(const QString &file)
{
    BusyProgress progress(this, tr("Exporting %L1 records").arg(m_model->selection().rowCount()));
    std::string error;
    // Takes the selection and not the model, so the file holds the rows the filter kept, and the
    // reason for a failure comes back in `error`, not in lastError().
    if (exportCsv(m_model->selection(), file.toStdString(), progress.callback(), error))
        return true;
    // Cancelling also returns false to the caller, but without a box.
    if (!progress.wasCanceled())
        showMessageBox(this, MessageKind::HostError, tr("Export CSV").toStdString(), error);
    return false;
}

FormExplorer *TableViewDialog::exploreCurrentRecord()
{
    // Without a current cell the row is -1 and the first record is taken; in an empty table row 0
    // then fails the check below.
    const int row = std::max(0, m_view->currentIndex().row());
    if (m_formField < 0 || m_objectField < 0 || row >= m_model->rowCount())
        return nullptr;
    const QString form =
        m_model->index(row, m_formField).data(TableRecordsModel::WholeValueRole).toString();
    const QString object =
        m_model->index(row, m_objectField).data(TableRecordsModel::WholeValueRole).toString();
    // A child of this modal view, so that it takes input while the view is up.
    auto *explorer = new FormExplorer(this);
    // The explorer deletes itself when closed, so the returned pointer must not be used after
    // that.
    explorer->setAttribute(Qt::WA_DeleteOnClose);
    explorer->show();
    const std::string file = resolvePath(form.toStdString());
    // The explorer stays open when the object is not found. The message ends with the file
    // searched, or with the host's reason if the form's name led to no file. One arg() call fills
    // all three places, so a percent sign in a value is not taken for a place.
    if (!explorer->showObject(QString::fromStdString(file), object))
        showMessageBox(explorer, MessageKind::Info, tr("Form Explorer").toStdString(),
                       tr("%1 holds no object %2 (%3)")
                           .arg(form, object, QString::fromStdString(file.empty() ? lastError() : file))
                           .toStdString());
    return explorer;
}

void TableViewDialog::showCell(const QModelIndex &cell)
{
    // Enter in a grid without a current cell arrives here with an invalid index.
    if (!cell.isValid())
        return;
    const QString heading = m_model->headerData(cell.column(), Qt::Horizontal).toString();
    // The number is the row's place in the view, counted from 1, so it changes with sorting and
    // filtering.
    MemoViewerDialog viewer(tr("%1: %2, record %3").arg(windowTitle(), heading).arg(cell.row() + 1),
                            cell.data(TableRecordsModel::WholeValueRole).toString(), this);
    viewer.exec();
}

bool TableViewDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers() == Qt::NoModifier) {
            showCell(m_view->currentIndex());
            // True keeps the key from the grid.
            return true;
        }
        // The grid's own copy would take the current cell's display text only, not the whole
        // selection.
        if (key->matches(QKeySequence::Copy)) {
            copySelection();
            return true;
        }
    }
    // All other events, those of other objects included, take their usual course.
    return QDialog::eventFilter(watched, event);
}

} // namespace host::qt

#include "moc_TableViewDialog.cpp"
