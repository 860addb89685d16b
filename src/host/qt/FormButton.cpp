/*
 * Presses the button through animateClick when Return or Enter comes without a modifier; other
 * keys go on to QPushButton, which handles Space itself.
 */
#include "qt/FormButton.h"

#include <QKeyEvent>

namespace host::qt {

FormButton::FormButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent) {}

void FormButton::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::NoModifier) {
        animateClick();
        return;
    }
    QPushButton::keyPressEvent(event);
}

} // namespace host::qt

#include "moc_FormButton.cpp"
