/*
 * Builds the widgets of one form and keeps them in step with the state the session holds. The
 * constructor goes down the document's object tree through build and createWidget, which fill maps
 * from object id to widget, field, frame and memo size; the refresh methods look objects up there.
 * Clicks and Esc go to the session as actions, and apply answers a change by its kind and object
 * id alone, leaving the refresh to read the state again. The maps must be filled before
 * refreshAll, so the constructor calls it last.
 */
#include "qt/FormWindow.h"

#include "qt/FieldLengths.h"
#include "qt/FieldView.h"
#include "qt/FormButton.h"
#include "qt/Guard.h"
#include "qt/HostColors.h"
#include "qt/PixelScale.h"
#include "qt/ShapeView.h"
#include "qt/TableFrameView.h"

#include "host/frontend/FormDocument.h"
#include "host/frontend/Session.h"

#include <QFrame>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QLabel>
#include <QStackedWidget>

namespace host::qt {

namespace {
Qt::Alignment alignmentOf(const std::string &alignment)
{
    if (alignment == "center")
        return Qt::AlignHCenter | Qt::AlignVCenter;
    if (alignment == "right")
        return Qt::AlignRight | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// An invalid colour means the object has none: it takes over its parent's background colour in the
// palette and stops filling itself, so the parent shows through.
void paintBackground(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    if (color.isValid())
        palette.setColor(widget->backgroundRole(), color);
    else if (widget->parentWidget())
        palette.setColor(widget->backgroundRole(),
                         widget->parentWidget()->palette().color(widget->backgroundRole()));
    widget->setPalette(palette);
    widget->setAutoFillBackground(color.isValid());
}
} // namespace

FormWindow::FormWindow(Form form, const PixelScale &scale, QWidget *parent)
    : QWidget(parent), m_form(std::move(form)), m_pages(new QStackedWidget(this))
{
    setWindowTitle(QString::fromStdString(m_form.title()));
    const FormDocument &document = Session::instance().document(m_form);
    const FormObject &root = document.object(0);
    // Width and height fall back separately: a root with width 0 but a height of its own takes
    // only the width from the document.
    m_formSize = QSize(scale.toPixelsX(Twips(root.width ? root.width : document.width)),
                       scale.toPixelsY(Twips(root.height ? root.height : document.height)));
    m_pages->setGeometry(QRect(QPoint(0, 0), m_formSize));
    for (int child : root.children) {
        const FormObject &object = document.object(child);
        if (object.objectClass == "Page") {
            // No parent is needed here, as addWidget makes the stack the owner. The first page
            // added also becomes the current one.
            auto *page = new QWidget;
            page->setObjectName(QString::fromStdString(object.name));
            m_pages->addWidget(page);
            m_widgets[child] = page;
            for (int inner : object.children)
                build(inner, page, scale);
        } else {
            // Objects outside the pages are children of the window itself, so they stay in view
            // whichever page is shown.
            build(child, this, scale);
        }
    }
    refreshAll();
}

void FormWindow::focusFirstObject()
{
    // Qt's window would give the focus to the first widget that takes any
    // focus; a read-only field takes it only from a click.
    QWidget *page = m_pages->currentWidget();
    if (!page)
        return;
    // The focus chain is a ring through the whole window, so the walk ends on coming back to the
    // page, and widgets outside the page have to be skipped.
    for (QWidget *next = page->nextInFocusChain(); next != page; next = next->nextInFocusChain()) {
        if (!page->isAncestorOf(next))
            continue;
        // Qt::ClickFocus is 2 and Qt::TabFocus 1, so a click-only widget gives 0 and is passed
        // over, while Qt::StrongFocus (11) passes. Visibility is asked relative to the page, so
        // this also works before the window is shown.
        if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() &&
            next->isVisibleTo(page)) {
            // The window's own focus, as Qt would give it: no move of the user.
            next->setFocus(Qt::ActiveWindowFocusReason);
            return;
        }
    }
}

void FormWindow::build(int id, QWidget *parent, const PixelScale &scale)
{
    const FormDocument &document = Session::instance().document(m_form);
    const FormObject &object = document.object(id);
    QWidget *widget = createWidget(object, parent, scale);
    widget->setObjectName(QString::fromStdString(object.name));
    widget->setGeometry(
        scale.toPixels(Twips(object.x), Twips(object.y), Twips(object.width), Twips(object.height)));
    m_widgets[id] = widget;
    // The placed size is kept because resizeEvent works from it, not from the memo's size at the
    // time.
    if (auto *field = qobject_cast<FieldView *>(widget); field && field->display() == FieldView::Display::Memo)
        m_memoSizes[id] = widget->size();
    // A table frame's fields are its columns, drawn by the frame.
    if (object.objectClass == "TableFrame")
        return;
    // Children are built inside this widget, so their positions count from its corner, not from
    // the page's.
    for (int child : object.children)
        build(child, widget, scale);
}

// Makes the widget for an object's class; build then names, places and records it. Fields and
// table frames are also entered in maps of their own here, since they refresh themselves. A class
// not named below is handed to ShapeView.
QWidget *FormWindow::createWidget(const FormObject &object, QWidget *parent,
                                  const PixelScale &scale)
{
    const FormDocument &document = Session::instance().document(m_form);
    const std::string &type = object.objectClass;
    if (type == "Box") {
        auto *box = new QFrame(parent);
        box->setFrameStyle(QFrame::Box | QFrame::Plain);
        return box;
    }
    if (type == "Text") {
        auto *text = new QLabel(QString::fromStdString(document.property(object.id, "caption")),
                                parent);
        text->setAlignment(alignmentOf(document.property(object.id, "alignment")));
        return text;
    }
    if (type == "Field") {
        auto *field = new FieldView(m_form, object, parent);
        field->setMaxLength(typingLimit(m_form.fileName(), document.dataModel.master,
                                        document.property(object.id, "field")));
        m_fields[object.id] = field;
        return field;
    }
    if (type == "Button") {
        auto *button =
            new FormButton(QString::fromStdString(document.property(object.id, "caption")), parent);
        // The form and id are captured by value, so the click does not depend on the object
        // reference passed in here.
        connect(button, &QPushButton::clicked, this, [form = m_form, id = object.id] {
            guarded([&] { Session::instance().press(form, id); });
        });
        return button;
    }
    if (type == "TableFrame") {
        auto *frame = new TableFrameView(m_form, object.id, scale, parent);
        m_frames[object.id] = frame;
        return frame;
    }
    return new ShapeView(QString::fromStdString(type), parent);
}

bool FormWindow::isForReadingOnly() const
{
    // A form without fields keeps this true and so counts as one for reading only, which lets Esc
    // close it.
    bool reading = true;
    guarded([&] {
        Session &session = Session::instance();
        const FormDocument &document = session.document(m_form);
        for (int id : document.walk())
            if (document.object(id).objectClass == "Field" && !session.isReadOnly(m_form, id))
                reading = false;
    });
    return reading;
}

void FormWindow::resizeEvent(QResizeEvent *event)
{
    // A window the user makes larger than its form gives the room to the
    // memos, for reading; the form's own placement puts them back.
    QWidget::resizeEvent(event);
    // Each direction is held at 0 or more. With a form of 400 by 300 and a window of 500 by 280,
    // the difference (100, -20) becomes (100, 0): the pages get 500 by 300 and a memo placed at
    // 200 by 80 gets 300 by 80. Starting from placed sizes keeps repeated resizing from adding up.
    const QSize extra = (size() - m_formSize).expandedTo(QSize(0, 0));
    m_pages->resize(m_formSize + extra);
    for (const auto &[id, placed] : m_memoSizes)
        if (QWidget *memo = objectWidget(id))
            memo->resize(placed + extra);
}

void FormWindow::keyPressEvent(QKeyEvent *event)
{
    // A key none of the form's objects took. A window with nothing to change
    // in it closes on Esc, as a view does; the host closes it by its own
    // means, so the form's close handler runs.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
        isForReadingOnly()) {
        guarded([&] { Session::instance().closeWindow(m_form); });
        return;
    }
    QWidget::keyPressEvent(event);
}

QWidget *FormWindow::objectWidget(int id) const
{
    const auto found = m_widgets.find(id);
    return found == m_widgets.end() ? nullptr : found->second;
}

QWidget *FormWindow::objectWidget(std::string_view nameOrPath) const
{
    const int id = Session::instance().document(m_form).find(nameOrPath);
    return id < 0 ? nullptr : objectWidget(id);
}

int FormWindow::currentPage() const
{
    // Pages count from 1 as in the session, while the stack counts from 0. A form without pages
    // has index -1 and so gives 0.
    return m_pages->currentIndex() + 1;
}

int FormWindow::pageCount() const
{
    return m_pages->count();
}

void FormWindow::apply(const Change &change)
{
    switch (change.kind) {
    case Change::Kind::Value:
        refreshValue(change.objectId);
        break;
    case Change::Kind::Color:
        refreshColor(change.objectId);
        break;
    case Change::Kind::Page:
        showCurrentPage();
        break;
    case Change::Kind::Rows:
        refreshRows(change.objectId);
        break;
    case Change::Kind::Edit:
        // The object id is not used: a change of the edit state refreshes every frame.
        for (auto &[id, frame] : m_frames)
            frame->refresh();
        break;
    default:
        break;
    }
}

void FormWindow::refreshAll()
{
    for (auto &[id, field] : m_fields)
        field->refreshValue();
    for (auto &[id, widget] : m_widgets)
        refreshColor(id);
    for (auto &[id, frame] : m_frames)
        frame->refresh();
    showCurrentPage();
}

// Three cases: a field refreshes alone; an id that is negative or has no widget, such as a frame's
// column, refreshes all fields and frames; an object with a widget that is not a field needs
// nothing.
void FormWindow::refreshValue(int id)
{
    if (const auto field = m_fields.find(id); field != m_fields.end()) {
        field->second->refreshValue();
        return;
    }
    // A field bound to a table shows its record; a new record changes them
    // all, and the frame whose column it is shows the new value.
    if (id < 0 || m_widgets.find(id) == m_widgets.end()) {
        for (auto &[fieldId, field] : m_fields)
            field->refreshValue();
        for (auto &[frameId, frame] : m_frames)
            frame->refresh();
    }
}

void FormWindow::refreshColor(int id)
{
    // Fields and frames colour themselves; the other widgets, pages included, are painted from
    // here.
    if (const auto field = m_fields.find(id); field != m_fields.end()) {
        field->second->refreshColor();
        return;
    }
    if (const auto frame = m_frames.find(id); frame != m_frames.end()) {
        frame->second->refreshColor();
        return;
    }
    QWidget *widget = objectWidget(id);
    if (!widget)
        return;
    guarded([&] { paintBackground(widget, toQColor(Session::instance().color(m_form, id))); });
}

void FormWindow::refreshRows(int id)
{
    if (const auto frame = m_frames.find(id); frame != m_frames.end()) {
        frame->second->refresh();
    } else {
        // An id that is no known frame refreshes them all.
        for (auto &[frameId, shown] : m_frames)
            shown->refresh();
    }
    // Fields bound to the frame's table follow its current record.
    for (auto &[fieldId, field] : m_fields)
        field->refreshValue();
}

void FormWindow::showCurrentPage()
{
    guarded([&] {
        const int page = Session::instance().page(m_form);
        // With three pages, page 2 selects index 1, while 0 or 4 is ignored. The focus moves only
        // when the page really changes, so a repeated notice for the shown page leaves the user
        // where they were.
        if (page >= 1 && page <= m_pages->count() && page - 1 != m_pages->currentIndex()) {
            m_pages->setCurrentIndex(page - 1);
            focusFirstObject();
        }
    });
}

} // namespace host::qt

#include "moc_FormWindow.cpp"
