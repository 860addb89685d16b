/*
 * Caps typing in line-edit cell editors at a length looked up by column whenever an editor is
 * created.
 */
#include "qt/LengthLimitDelegate.h"

#include <QLineEdit>

namespace host::qt {

LengthLimitDelegate::LengthLimitDelegate(Limit limit, QObject *parent)
    : QStyledItemDelegate(parent), m_limit(std::move(limit))
{
}

QWidget *LengthLimitDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                           const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        const int limit = m_limit(index.column());
        // Zero or less keeps the line edit's default maximum; setMaxLength(0) would block typing
        // altogether.
        if (limit > 0)
            line->setMaxLength(limit);
    }
    return editor;
}

} // namespace host::qt

#include "moc_LengthLimitDelegate.cpp"
