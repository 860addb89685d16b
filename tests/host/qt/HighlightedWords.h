#pragma once

#include <QStringList>

class QTextDocument;

namespace host::qt::test {

// The words of the document's first line that its highlighter shows bold.
QStringList boldWordsOfFirstLine(const QTextDocument *document);

} // namespace host::qt::test
