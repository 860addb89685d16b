#pragma once

#include <QDialog>

class QTextBrowser;

namespace host::qt {

class SourceHighlighter;

// A memo shown whole, read only: method source in a fixed-width font with
// the language's words highlighted, formatted text as formatted, anything
// else as plain text. The text can be selected and copied.
class MemoViewerDialog : public QDialog {
    Q_OBJECT

public:
    MemoViewerDialog(const QString &title, const QString &text, QWidget *parent);

    QTextBrowser *text() const { return m_text; }
    bool isSource() const { return m_highlighter != nullptr; }

private:
    QTextBrowser *m_text;
    SourceHighlighter *m_highlighter = nullptr;
};

} // namespace host::qt
