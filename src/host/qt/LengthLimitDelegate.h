#pragma once

#include <QStyledItemDelegate>

#include <functional>

namespace host::qt {

// Cell editors that stop typing at the column's field length, so a value
// never grows longer than its field takes.
class LengthLimitDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // The length of a column; 0 for no limit.
    using Limit = std::function<int(int column)>;

    LengthLimitDelegate(Limit limit, QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;

private:
    Limit m_limit;
};

} // namespace host::qt
