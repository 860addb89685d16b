#pragma once

#include "host/frontend/TableSelection.h"

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;

namespace host::qt {

class FormExplorer;
class TableRecordsModel;

// The host's table view: a window over the records of one table, read only.
// It opens wide enough for every column (up to the screen's), columns fitted
// to their contents and resizable. A click on a heading sorts by that
// column, a second click the other way, a third goes back to table order;
// the filter box keeps the records holding its text in any column. Enter or
// a double click shows a cell whole; the selected cells copy as
// tab-separated text; the view exports to CSV.
class TableViewDialog : public QDialog {
    Q_OBJECT

public:
    TableViewDialog(const QString &title, QWidget *parent);

    // False with the reason in host::lastError() when the table cannot be read.
    bool open(const std::string &table);

    QTableView *view() const { return m_view; }
    TableRecordsModel *model() const { return m_model; }
    QLineEdit *filterBox() const { return m_filter; }
    QLabel *countLabel() const { return m_count; }
    QPushButton *refreshButton() const { return m_refresh; }
    QPushButton *exportButton() const { return m_export; }
    // Shown for a catalogue of forms' source or objects (fields TableName
    // and Object or ObjectName): the form explorer at the current record's
    // object.
    QPushButton *exploreButton() const { return m_explore; }
    FormExplorer *exploreCurrentRecord();

    // The selected cells as tab-separated text, rows in order, as the copy
    // puts them on the clipboard.
    QString selectedText() const;
    void copySelection();
    // Writes the records shown to a CSV file; false after telling the user
    // why not.
    bool exportTo(const QString &file);
    // Shows a cell's whole value in a viewer of its own, until it is closed.
    void showCell(const QModelIndex &cell);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitColumns();
    void fitWindow();
    void headingClicked(int column);
    void applyFilter();
    void select(int column, TableSelection::Order order, const QString &filter);
    void refresh();
    void chooseExport();
    void showCount();
    void showSortIndicator();

    TableRecordsModel *m_model;
    QTableView *m_view;
    QLineEdit *m_filter;
    QPushButton *m_refresh;
    QPushButton *m_copy;
    QPushButton *m_export;
    QPushButton *m_explore;
    int m_formField = -1;   // the catalogue's TableName, else -1
    int m_objectField = -1; // its Object or ObjectName
    QLabel *m_count;
    QTimer *m_filterDelay;
};

} // namespace host::qt
