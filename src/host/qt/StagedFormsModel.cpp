/*
 * Keeps the staged forms and, at the same indexes, a check mark for each. reload replaces both
 * within a model reset and carries the marks over by path. Changes to the marks reach views
 * through dataChanged and other listeners through checksChanged.
 */
#include "qt/StagedFormsModel.h"

#include <algorithm>
#include <set>

namespace host::qt {

StagedFormsModel::StagedFormsModel(QObject *parent) : QAbstractListModel(parent) {}

void StagedFormsModel::reload()
{
    // The unchecked paths are remembered, not the checked ones, so an unknown path comes out
    // checked. If a and b were listed with b unchecked and c is now staged too, a and c are
    // checked and b is not.
    std::set<std::string> unchecked;
    for (std::size_t i = 0; i < m_forms.size(); ++i)
        if (!m_checked[i])
            unchecked.insert(m_forms[i].path);
    beginResetModel();
    m_forms = stagedForms();
    m_checked.assign(m_forms.size(), 1);
    for (std::size_t i = 0; i < m_forms.size(); ++i)
        m_checked[i] = !unchecked.count(m_forms[i].path);
    endResetModel();
    emit checksChanged();
}

int StagedFormsModel::rowCount(const QModelIndex &parent) const
{
    // The rows of a list have no children, so a valid parent has none.
    return parent.isValid() ? 0 : int(m_forms.size());
}

QVariant StagedFormsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const std::size_t row = std::size_t(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(m_forms[row].form);
    case Qt::ToolTipRole:
        return QString::fromStdString(m_forms[row].path);
    case Qt::CheckStateRole:
        return m_checked[row] ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

bool StagedFormsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole)
        return false;
    // A partially checked value counts as unchecked.
    m_checked[std::size_t(index.row())] = value.value<Qt::CheckState>() == Qt::Checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit checksChanged();
    return true;
}

Qt::ItemFlags StagedFormsModel::flags(const QModelIndex &index) const
{
    return QAbstractListModel::flags(index) | Qt::ItemIsUserCheckable;
}

void StagedFormsModel::setAllChecked(bool checked)
{
    std::fill(m_checked.begin(), m_checked.end(), checked ? 1 : 0);
    // An empty list has no first or last index to announce.
    if (!m_forms.empty())
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::CheckStateRole});
    emit checksChanged();
}

std::vector<std::string> StagedFormsModel::checkedPaths() const
{
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < m_forms.size(); ++i)
        if (m_checked[i])
            paths.push_back(m_forms[i].path);
    return paths;
}

int StagedFormsModel::checkedCount() const
{
    // Counting the value 1 works because each place that sets a mark stores 0 or 1.
    return int(std::count(m_checked.begin(), m_checked.end(), 1));
}

} // namespace host::qt

#include "moc_StagedFormsModel.cpp"
