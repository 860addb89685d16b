#pragma once

#include "host/frontend/Preview.h"

#include <QColor>
#include <QTextEdit>

namespace host::qt {

// One staged form's changes as the Changes window shows them: the objects
// renamed, then each method changed with its source as a line diff, added
// lines and removed lines marked in colour.
class ChangesView : public QTextEdit {
    Q_OBJECT

public:
    explicit ChangesView(QWidget *parent = nullptr);

    void showChanges(const FormChanges &changes);
    void showNothing();

    // The marks of added and removed lines: the text's colour and the line's
    // background.
    static QColor addedText() { return QColor(0x11, 0x63, 0x29); }
    static QColor addedBackground() { return QColor(0xe6, 0xff, 0xec); }
    static QColor removedText() { return QColor(0xb3, 0x1d, 0x28); }
    static QColor removedBackground() { return QColor(0xff, 0xeb, 0xe9); }
};

} // namespace host::qt
