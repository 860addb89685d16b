/*
 * Runs a modal QMessageBox whose icon and buttons follow the message kind, and turns the button
 * that closed it into a fixed, untranslated word for the caller.
 */
#include "qt/MessageBoxes.h"

#include <QMessageBox>

namespace host::qt {

namespace {
QString toQString(std::string_view text)
{
    // A string_view need not end in a null character, so its length is passed along.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QMessageBox::Icon iconOf(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Info:
        return QMessageBox::Information;
    case MessageKind::Stop:
        return QMessageBox::Critical;
    case MessageKind::YesNoCancel:
        return QMessageBox::Question;
    case MessageKind::HostError:
        return QMessageBox::Warning;
    }
    return QMessageBox::NoIcon;
}
} // namespace

std::string showMessageBox(QWidget *parent, MessageKind kind, std::string_view caption,
                           std::string_view text)
{
    QMessageBox box(iconOf(kind), toQString(caption), toQString(text), QMessageBox::NoButton,
                    parent);
    // Without this, Qt would guess the format, and a message containing tags could be shown as
    // rich text.
    box.setTextFormat(Qt::PlainText);
    if (kind == MessageKind::YesNoCancel) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // Enter must never answer Yes by accident.
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::Cancel);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return "Yes";
    case QMessageBox::No:
        return "No";
    case QMessageBox::Cancel:
        return "Cancel";
    // Takes in the Ok button and any other result; for a question that counts as Cancel, never as
    // Yes.
    default:
        return kind == MessageKind::YesNoCancel ? "Cancel" : "OK";
    }
}

} // namespace host::qt
