/*
 * Renders one form's changes as formatted text in a read-only editor. showChanges() empties the
 * document and hands it to a Writer, which appends line by line: a problem if there is one, then
 * the renames, then a line diff for each method. The Writer works through its own cursor on the
 * editor's document, so it must not outlive that editor.
 */
#include "qt/ChangesView.h"

#include <QFontDatabase>
#include <QTextBlock>
#include <QTextCursor>

namespace host::qt {

namespace {

QString kindText(MethodChange::Kind kind)
{
    switch (kind) {
    case MethodChange::Kind::Added: return QObject::tr("added");
    case MethodChange::Kind::Replaced: return QObject::tr("replaced");
    case MethodChange::Kind::Removed: return QObject::tr("removed");
    }
    return {};
}

class Writer {
public:
    explicit Writer(QTextEdit *edit) : m_cursor(edit->document())
    {
        m_code.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    }

    // An empty line sets a section apart from what came before it; a heading that opens the
    // document gets none.
    void heading(const QString &text)
    {
        if (!m_first)
            plain(QString());
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        line(text, bold, QTextBlockFormat());
    }

    void problem(const QString &text)
    {
        QTextCharFormat format;
        format.setForeground(ChangesView::removedText());
        format.setFontWeight(QFont::Bold);
        line(text, format, QTextBlockFormat());
    }

    void plain(const QString &text) { line(text, QTextCharFormat(), QTextBlockFormat()); }

    void diffLine(const DiffLine &diff)
    {
        QTextCharFormat format = m_code;
        QTextBlockFormat block;
        QString prefix = "  ";
        if (diff.kind == DiffLine::Kind::Added) {
            prefix = "+ ";
            format.setForeground(ChangesView::addedText());
            block.setBackground(ChangesView::addedBackground());
        } else if (diff.kind == DiffLine::Kind::Removed) {
            prefix = "- ";
            format.setForeground(ChangesView::removedText());
            block.setBackground(ChangesView::removedBackground());
        }
        line(prefix + QString::fromStdString(diff.text), format, block);
    }

private:
    // A cleared document already holds one empty block, so the first line formats and fills that
    // block; inserting another would leave a blank line at the top. Later lines each open a block
    // with their own format, which keeps a diff line's background from running on into the next.
    void line(const QString &text, const QTextCharFormat &format, const QTextBlockFormat &block)
    {
        if (m_first) {
            m_cursor.setBlockFormat(block);
            m_first = false;
        } else {
            m_cursor.insertBlock(block);
        }
        m_cursor.insertText(text, format);
    }

    QTextCursor m_cursor;
    QTextCharFormat m_code;
    bool m_first = true;
};

} // namespace

ChangesView::ChangesView(QWidget *parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setLineWrapMode(QTextEdit::NoWrap);
    // Methods are indented with tabs: four columns each, as editors show them.
    const QFontMetrics code(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The width comes from the fixed font that diff lines use, not from the widget's own font:
    // with spaces 8 pixels wide, a stop falls every 32 pixels.
    setTabStopDistance(4 * code.horizontalAdvance(' '));
}

void ChangesView::showNothing()
{
    clear();
}

void ChangesView::showChanges(const FormChanges &changes)
{
    clear();
    Writer writer(this);
    if (!changes.problem.empty())
        writer.problem(QString::fromStdString(changes.problem));
    if (!changes.renames.empty()) {
        writer.heading(tr("Objects renamed"));
        for (const ObjectRename &rename : changes.renames)
            writer.plain(QString::fromStdString(rename.oldPath) + QString::fromUtf8("  \u2192  ") +
                         QString::fromStdString(rename.newPath));
    }
    for (const MethodChange &change : changes.methods) {
        writer.heading(QString::fromStdString(change.object + "." + change.method) + " (" +
                       kindText(change.kind) + ")");
        for (const DiffLine &line : lineDiff(change.oldSource, change.newSource))
            writer.diffLine(line);
    }
    if (changes.problem.empty() && changes.renames.empty() && changes.methods.empty())
        writer.plain(tr("No method or name changed (other properties only)."));
    // The inserted text carried the view's own cursor along to the end, so it is moved back to
    // show the top.
    moveCursor(QTextCursor::Start);
}

} // namespace host::qt

#include "moc_ChangesView.cpp"
