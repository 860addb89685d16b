#pragma once

#include <QDialog>

#include <set>

class QPlainTextEdit;

namespace host::qt {

// One method's source, read-only, with its matching lines marked and the
// line asked for in view. Lines longer than the search shows are cut the
// same way.
class MethodSourceDialog : public QDialog {
    Q_OBJECT

public:
    MethodSourceDialog(const QString &title, const QString &source, const std::set<std::size_t> &markedLines,
                       std::size_t lineInView, QWidget *parent = nullptr);

    QPlainTextEdit *text() const { return m_text; }
    // The numbers (from 1) of the lines shown marked.
    std::set<std::size_t> markedLines() const;

private:
    QPlainTextEdit *m_text;
};

} // namespace host::qt
