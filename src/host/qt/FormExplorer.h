#pragma once

#include "host/frontend/FormOutline.h"

#include <QDialog>

#include <map>
#include <memory>

class QLabel;
class QStackedWidget;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

namespace host::qt {

class SourceHighlighter;

// The form explorer: the aliases the host knows, the form files in each
// alias's directory, each form's objects as a tree and each object's
// methods. A method shows its source, read only and highlighted; an object
// its class, place and properties. It reads the form files themselves, so
// it is right before any catalogue is made; a form is read when it is
// first opened in the tree.
class FormExplorer : public QDialog {
    Q_OBJECT

public:
    explicit FormExplorer(QWidget *parent = nullptr);
    ~FormExplorer() override;

    QTreeWidget *tree() const { return m_tree; }
    QTextBrowser *source() const { return m_source; }
    QTreeWidget *details() const { return m_details; }
    // The form file's item in the tree, its objects read; nullptr when no
    // alias's directory holds it.
    QTreeWidgetItem *formItem(const QString &file);
    // Opens the tree at that object of the form file (a path as the
    // catalogues name it, or "" for the form) and shows it; false when the
    // form or the object is not there.
    bool showObject(const QString &file, const QString &objectPath);
    // Reads the aliases and their directories again.
    void reload();

private:
    void fillForm(QTreeWidgetItem *formItem);
    QTreeWidgetItem *addObject(QTreeWidgetItem *parent, const FormOutline &outline, int index);
    void showItem(QTreeWidgetItem *item);
    void showProblem(const QString &text);

    QTreeWidget *m_tree;
    QStackedWidget *m_shown;
    QTextBrowser *m_source;
    SourceHighlighter *m_highlighter;
    QTreeWidget *m_details;
    QLabel *m_problem;
    // The forms read, by the form item that shows them.
    std::map<QTreeWidgetItem *, std::unique_ptr<FormOutline>> m_forms;
};

} // namespace host::qt
