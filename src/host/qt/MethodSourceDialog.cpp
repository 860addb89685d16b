/*
 * Shows one method's source with given lines highlighted and one of them scrolled into view. The
 * text is normalised and shortened first, but keeps one text block per source line, and the
 * marking and the read-back in markedLines() both rely on that to turn line numbers into blocks.
 */
#include "qt/MethodSourceDialog.h"

#include "host/frontend/SourceSearch.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>

namespace host::qt {

namespace {

const QColor markColor(255, 236, 150);

// The source as the view shows it: LF line ends, long lines cut.
QString shownSource(const QString &source)
{
    // Works on a copy, since replace() changes the string in place. Empty lines are kept by
    // split(), so the numbering stays that of the source.
    QStringList lines = QString(source).replace("\r\n", "\n").split('\n');
    for (QString &line : lines) {
        // Counts code points, not UTF-16 units, so the cut cannot split a surrogate pair. A line
        // of exactly the maximum length stays whole.
        const auto length = std::size_t(line.toUcs4().size());
        if (length > SourceMatchLine::maxShownLineLength) {
            SourceMatchLine cut;
            cut.length = length;
            line = QString::fromUcs4(line.toUcs4().constData(), qsizetype(SourceMatchLine::maxShownLineLength))
                   + QString::fromStdString(cutLineNote(cut));
        }
    }
    return lines.join('\n');
}

} // namespace

MethodSourceDialog::MethodSourceDialog(const QString &title, const QString &source,
                                       const std::set<std::size_t> &markedLines, std::size_t lineInView,
                                       QWidget *parent)
    : QDialog(parent), m_text(new QPlainTextEdit(this))
{
    setWindowTitle(title);
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_text->setTabStopDistance(4 * m_text->fontMetrics().horizontalAdvance(' '));
    m_text->setPlainText(shownSource(source));

    QList<QTextEdit::ExtraSelection> marks;
    for (std::size_t line : markedLines) {
        const QTextBlock block = m_text->document()->findBlockByNumber(int(line) - 1);
        if (!block.isValid())
            continue;
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(block);
        mark.format.setBackground(markColor);
        // The cursor selects nothing; this property makes the colour fill the whole row, even on
        // an empty line.
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        marks << mark;
    }
    m_text->setExtraSelections(marks);
    const QTextBlock inView = m_text->document()->findBlockByNumber(int(lineInView) - 1);
    if (inView.isValid()) {
        m_text->setTextCursor(QTextCursor(inView));
        m_text->centerCursor();
    }

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
    resize(760, 520);
}

std::set<std::size_t> MethodSourceDialog::markedLines() const
{
    // Read back from the view and not from the constructor's argument, so skipped numbers are
    // absent.
    std::set<std::size_t> lines;
    for (const QTextEdit::ExtraSelection &mark : m_text->extraSelections())
        lines.insert(std::size_t(mark.cursor.blockNumber()) + 1);
    return lines;
}

} // namespace host::qt

#include "moc_MethodSourceDialog.cpp"
