/*
 * Picks the bold words out of the format ranges in the first block's layout, where a syntax
 * highlighter puts them, leaving the document's own character formats aside.
 */
#include "HighlightedWords.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace host::qt::test {

QStringList boldWordsOfFirstLine(const QTextDocument *document)
{
    const QTextBlock first = document->firstBlock();
    QStringList bold;
    for (const QTextLayout::FormatRange &range : first.layout()->formats())
        if (range.format.fontWeight() == QFont::Bold)
            bold << first.text().mid(range.start, range.length);
    return bold;
}

} // namespace host::qt::test
