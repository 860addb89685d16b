#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QListWidget;

namespace host::qt {

// The host's array view: a modal list of texts under a title.
class ArrayViewDialog : public QDialog {
    Q_OBJECT

public:
    ArrayViewDialog(const QString &title, const std::vector<std::string> &values,
                    QWidget *parent);

    QListWidget *list() const { return m_list; }

private:
    QListWidget *m_list;
};

} // namespace host::qt
