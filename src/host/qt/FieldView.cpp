/*
 * Builds the widgets of one form field and keeps them in step with the Session, which holds the
 * value. What the user types or checks goes to the Session through guarded, and the widget is then
 * read back from it, so it shows what the Session kept. m_typed marks text typed but not yet
 * handed over; commitTyped delivers it on Enter or when focus leaves the line.
 */
#include "qt/FieldView.h"

#include "qt/Guard.h"
#include "qt/HostColors.h"

#include "host/frontend/FormDocument.h"
#include "host/frontend/Session.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTextBrowser>

namespace host::qt {

namespace {
// Focus that comes and goes with a menu, a dialog or another application is
// no move of the user between objects.
bool isMoveBetweenObjects(QEvent *event)
{
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}
} // namespace

FieldView::FieldView(Form form, const FormObject &object, QWidget *parent)
    : QWidget(parent), m_form(std::move(form)), m_id(object.id)
{
    Session &session = Session::instance();
    const FormDocument &document = session.document(m_form);
    const std::string display = document.property(m_id, "display");
    // The check box is tested first, so a field the Session calls a check box becomes one even
    // when its display property says "memo".
    if (display == "checkBox" || session.isCheckBox(m_form, m_id))
        m_display = Display::CheckBox;
    else if (display == "memo")
        m_display = Display::Memo;
    m_readOnly = session.isReadOnly(m_form, m_id);
    const QString label = QString::fromStdString(document.property(m_id, "label"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (m_display == Display::CheckBox) {
        m_check = new QCheckBox(label, this);
        m_check->installEventFilter(this);
        m_check->setEnabled(!m_readOnly);
        // clicked comes from the user and not from setChecked, so the refresh below cannot call
        // this again. The refresh takes the tick back if the Session did not accept it.
        connect(m_check, &QCheckBox::clicked, this, [this](bool checked) {
            guarded([&] { Session::instance().setChecked(m_form, m_id, checked); });
            refreshValue();
        });
        layout->addWidget(m_check);
    } else {
        if (!label.isEmpty()) {
            m_label = new QLabel(label, this);
            m_label->setAlignment(Qt::AlignLeft | (m_display == Display::Memo ? Qt::AlignTop
                                                                                : Qt::AlignVCenter));
            layout->addWidget(m_label);
        }
        if (m_display == Display::Memo) {
            m_memo = new QTextBrowser(this);
            m_memo->setReadOnly(true);
            m_memo->setOpenLinks(false);
            m_memo->setFocusPolicy(Qt::ClickFocus);
            layout->addWidget(m_memo, 1);
        } else {
            m_edit = new QLineEdit(this);
            // A read-only value may be clicked into to select and copy it;
            // Tab and the form's first focus pass it by.
            m_edit->setReadOnly(m_readOnly);
            if (m_readOnly)
                m_edit->setFocusPolicy(Qt::ClickFocus);
            m_edit->installEventFilter(this);
            // setText does not emit textEdited, so a refresh does not count as typing.
            connect(m_edit, &QLineEdit::textEdited, this, [this] { m_typed = true; });
            connect(m_edit, &QLineEdit::returnPressed, this, &FieldView::commitTyped);
            layout->addWidget(m_edit, 1);
        }
    }
    refreshValue();
    refreshColor();
}

void FieldView::setMaxLength(int characters)
{
    // 32767 is QLineEdit's own default, so a limit of 0 puts the default back.
    if (m_edit)
        m_edit->setMaxLength(characters > 0 ? characters : 32767);
}

QWidget *FieldView::valueWidget() const
{
    if (m_check)
        return m_check;
    if (m_memo)
        return m_memo;
    return m_edit;
}

void FieldView::refreshValue()
{
    guarded([&] {
        const std::string value = Session::instance().value(m_form, m_id);
        if (m_check) {
            m_check->setChecked(value == "True");
        } else if (m_memo) {
            const QString text = QString::fromStdString(value);
            if (Qt::mightBeRichText(text))
                m_memo->setHtml(text);
            else
                m_memo->setPlainText(text);
        } else if (!m_typed) {
            // Reached when no typed text is waiting, since a refresh would wipe it. The cursor
            // goes to the front so that a long value shows from its beginning.
            m_edit->setText(QString::fromStdString(value));
            m_edit->setCursorPosition(0);
        }
    });
}

void FieldView::refreshColor()
{
    guarded([&] {
        const QColor color = toQColor(Session::instance().color(m_form, m_id));
        QWidget *shown = valueWidget();
        QPalette palette = shown->palette();
        if (color.isValid()) {
            palette.setColor(QPalette::Base, color);
            palette.setColor(QPalette::Window, color);
        } else {
            // Without a colour the parent's palette is taken again, so that an earlier colour does
            // not stay.
            palette = shown->parentWidget()->palette();
        }
        shown->setPalette(palette);
        shown->setAutoFillBackground(color.isValid());
    });
}

void FieldView::commitTyped()
{
    if (!m_typed)
        return;
    // Cleared before the refresh below, which leaves the line alone while m_typed is set and could
    // not show the value the Session kept.
    m_typed = false;
    const std::string text = m_edit->text().toStdString();
    guarded([&] { Session::instance().typeValue(m_form, m_id, text); });
    refreshValue();
}

bool FieldView::eventFilter(QObject *watched, QEvent *event)
{
    // Tested before isMoveBetweenObjects, which casts the event to QFocusEvent without a check of
    // its own.
    const bool focusEvent = event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut;
    if (watched == valueWidget() && focusEvent && isMoveBetweenObjects(event)) {
        if (event->type() == QEvent::FocusIn) {
            guarded([&] { Session::instance().enter(m_form, m_id); });
        } else {
            // Typed text is handed over before the leave, so the Session has the new value when it
            // handles the move.
            if (m_edit)
                commitTyped();
            guarded([&] { Session::instance().leave(m_form, m_id); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace host::qt

#include "moc_FieldView.cpp"
