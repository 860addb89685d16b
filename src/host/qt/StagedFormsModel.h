#pragma once

#include "host/frontend/Preview.h"

#include <QAbstractListModel>

#include <string>
#include <vector>

namespace host::qt {

// The staged forms as a list with a check box each, for the Changes window.
// It holds only their names: nothing of a form is read until it is shown.
class StagedFormsModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit StagedFormsModel(QObject *parent = nullptr);

    // Reads the staged forms again. A form listed before keeps its check; a
    // newly staged one is checked.
    void reload();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    const StagedForm &form(int row) const { return m_forms[std::size_t(row)]; }
    void setAllChecked(bool checked);
    // The paths of the checked forms, in the list's order.
    std::vector<std::string> checkedPaths() const;
    int checkedCount() const;

signals:
    void checksChanged();

private:
    std::vector<StagedForm> m_forms;
    std::vector<char> m_checked; // one per form
};

} // namespace host::qt
