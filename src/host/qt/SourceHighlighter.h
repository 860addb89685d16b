#pragma once

#include <QRegularExpression>
#include <QSyntaxHighlighter>

namespace host::qt {

// Method source as the language reads it: its reserved words (the host's one
// list, languageKeywords), quoted strings and comments each in a style of
// their own.
class SourceHighlighter : public QSyntaxHighlighter {
    Q_OBJECT

public:
    explicit SourceHighlighter(QTextDocument *document);

protected:
    void highlightBlock(const QString &text) override;

private:
    QRegularExpression m_word;
    QTextCharFormat m_keyword;
    QTextCharFormat m_string;
    QTextCharFormat m_comment;
};

} // namespace host::qt
