/*
 * Shows a memo read-only and picks one of three presentations from the text itself, then sizes the
 * window by the text and the chosen font. The test for source comes first, so code containing
 * something like a tag is not rendered as HTML.
 */
#include "qt/MemoViewerDialog.h"

#include "qt/SourceHighlighter.h"

#include "host/frontend/LanguageKeywords.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace host::qt {

MemoViewerDialog::MemoViewerDialog(const QString &title, const QString &text, QWidget *parent)
    : QDialog(parent), m_text(new QTextBrowser(this))
{
    setWindowTitle(title);
    // A click on a link in formatted text must not replace the memo with another document.
    m_text->setOpenLinks(false);
    m_text->setReadOnly(true);
    if (isMethodSource(text.toStdString())) {
        m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        m_text->setLineWrapMode(QTextEdit::NoWrap);
        m_text->setTabStopDistance(4 * QFontMetricsF(m_text->font()).horizontalAdvance(' '));
        m_text->setPlainText(text);
        // Set on this branch only, which is what isSource() reports.
        m_highlighter = new SourceHighlighter(m_text->document());
    } else if (Qt::mightBeRichText(text)) {
        m_text->setHtml(text);
    } else {
        m_text->setPlainText(text);
    }

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(buttons);

    // Wide enough for 100 columns of the font, as tall as the text asks, up
    // to most of the screen.
    const QFontMetrics metrics(m_text->font());
    const QRect screen = (parent ? parent->screen() : QGuiApplication::primaryScreen())
                             ->availableGeometry();
    // Counts line feeds, not wrapped lines: 10 of them give 12 lines, and at a line spacing of 16
    // a height of 292 pixels.
    const int lines = int(text.count('\n')) + 2;
    resize(std::min(metrics.horizontalAdvance(QLatin1Char('x')) * 100 + 60, screen.width() * 9 / 10),
           std::min(metrics.lineSpacing() * lines + 100, screen.height() * 8 / 10));
}

} // namespace host::qt

#include "moc_MemoViewerDialog.cpp"
