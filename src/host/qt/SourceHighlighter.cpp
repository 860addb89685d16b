/*
 * Styles method source one block at a time in a single scan from left to right. Each token is
 * passed over whole, so a keyword inside a string or a comment is not styled as one. Nothing is
 * carried from one block to the next.
 */
#include "qt/SourceHighlighter.h"

#include "host/frontend/LanguageKeywords.h"

namespace host::qt {

SourceHighlighter::SourceHighlighter(QTextDocument *document)
    : QSyntaxHighlighter(document), m_word(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"))
{
    m_keyword.setForeground(QColor(0x00, 0x33, 0x99));
    m_keyword.setFontWeight(QFont::Bold);
    m_string.setForeground(QColor(0x99, 0x22, 0x00));
    m_comment.setForeground(QColor(0x55, 0x77, 0x55));
    m_comment.setFontItalic(true);
}

void SourceHighlighter::highlightBlock(const QString &text)
{
    // A string runs to its closing quote; a ';' outside strings begins a
    // comment to the end of the line.
    qsizetype at = 0;
    while (at < text.size()) {
        const QChar c = text[at];
        if (c == '"') {
            qsizetype end = text.indexOf('"', at + 1);
            // Without a closing quote the string runs to the end of the block.
            end = end < 0 ? text.size() : end + 1;
            setFormat(int(at), int(end - at), m_string);
            at = end;
        } else if (c == ';') {
            setFormat(int(at), int(text.size() - at), m_comment);
            return;
        } else if (c.isLetter() || c == '_') {
            const QRegularExpressionMatch word = m_word.match(text, at,
                QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
            // isLetter also accepts letters outside A to Z, which the pattern does not match; the
            // minimum of 1 then keeps the loop moving.
            const qsizetype length = std::max<qsizetype>(1, word.capturedLength());
            if (isLanguageKeyword(word.captured().toStdString()))
                setFormat(int(at), int(length), m_keyword);
            at += length;
        } else if (c.isDigit()) {
            // Letters that follow a digit are taken with it, so the end of 12if is not looked up
            // as a keyword.
            while (at < text.size() && (text[at].isLetterOrNumber() || text[at] == '_'))
                ++at;
        } else {
            ++at;
        }
    }
}

} // namespace host::qt

#include "moc_SourceHighlighter.cpp"
