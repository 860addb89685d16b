#pragma once

#include <QDialog>

#include <string>

class QTableView;

namespace host::qt {

class TableRecordsModel;

// The host's table view: a window over the records of one table, read only.
class TableViewDialog : public QDialog {
    Q_OBJECT

public:
    TableViewDialog(const QString &title, QWidget *parent);

    // False with the reason in host::lastError() when the table cannot be read.
    bool open(const std::string &table);

    QTableView *view() const { return m_view; }
    TableRecordsModel *model() const { return m_model; }

private:
    void fitColumns();

    TableRecordsModel *m_model;
    QTableView *m_view;
};

} // namespace host::qt
