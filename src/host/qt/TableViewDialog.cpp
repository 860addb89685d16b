#include "qt/TableViewDialog.h"

#include "qt/TableRecordsModel.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace host::qt {

namespace {
// Columns are fitted to the heading and the first rows only: fitting to every
// row would read the whole table.
constexpr int rowsMeasured = 32;
constexpr int widestColumn = 320;
} // namespace

TableViewDialog::TableViewDialog(const QString &title, QWidget *parent)
    : QDialog(parent), m_model(new TableRecordsModel(this)), m_view(new QTableView(this))
{
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);
    m_view->setModel(m_model);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setAlternatingRowColors(true);
    m_view->setWordWrap(false);
    QHeaderView *rows = m_view->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(fontMetrics().height() + 6);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    layout->addWidget(buttons);
    resize(720, 440);
}

bool TableViewDialog::open(const std::string &table)
{
    if (!m_model->open(table))
        return false;
    fitColumns();
    return true;
}

void TableViewDialog::fitColumns()
{
    const QFontMetrics metrics = m_view->fontMetrics();
    const QFontMetrics headingMetrics = m_view->horizontalHeader()->fontMetrics();
    const int rows = std::min(m_model->rowCount(), rowsMeasured);
    for (int column = 0; column < m_model->columnCount(); ++column) {
        const QString heading = m_model->headerData(column, Qt::Horizontal).toString();
        int width = headingMetrics.horizontalAdvance(heading) + 24;
        for (int row = 0; row < rows; ++row) {
            const QString text = m_model->index(row, column).data().toString();
            width = std::max(width, metrics.horizontalAdvance(text) + 12);
        }
        m_view->setColumnWidth(column, std::min(width, widestColumn));
    }
}

} // namespace host::qt

#include "moc_TableViewDialog.cpp"
