/*
 * Shows a list of strings in an application-modal dialog whose one button is Close; the
 * constructor builds it whole, with the first value selected.
 */
#include "qt/ArrayViewDialog.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace host::qt {

ArrayViewDialog::ArrayViewDialog(const QString &title, const std::vector<std::string> &values,
                                 QWidget *parent)
    : QDialog(parent), m_list(new QListWidget(this))
{
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);
    for (const std::string &value : values)
        m_list->addItem(QString::fromStdString(value));
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // A Close button has the reject role, so the box emits rejected() for it, not accepted();
    // without this connection the button would do nothing.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    resize(420, 360);
}

} // namespace host::qt

#include "moc_ArrayViewDialog.cpp"
