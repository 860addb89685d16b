#pragma once

#include "host/Forms.h"

#include <QWidget>

#include <map>
#include <string_view>

class QStackedWidget;

namespace host {
struct Change;
struct FormObject;
}

namespace host::qt {

class FieldView;
class PixelScale;
class TableFrameView;

// A running form drawn from its document and the state the host keeps: its
// pages (one shown at a time) and every object on them, placed in twips. It
// turns the user's input into the host's user actions and follows the
// host's changes. When the user makes the window larger than the form, its
// memos grow with it.
class FormWindow : public QWidget {
    Q_OBJECT

public:
    FormWindow(Form form, const PixelScale &scale, QWidget *parent = nullptr);

    const Form &form() const { return m_form; }

    // Shows one change of this form's state.
    void apply(const Change &change);
    void refreshAll();
    // Gives the focus to the first object of the shown page that Tab would
    // reach.
    void focusFirstObject();

    // The widget drawing an object (bare name or path); nullptr when the
    // object has none of its own (a table frame's columns).
    QWidget *objectWidget(std::string_view nameOrPath) const;
    QWidget *objectWidget(int id) const;
    int currentPage() const;
    int pageCount() const;

    // Every field of the form is read-only: the user only reads it.
    bool isForReadingOnly() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build(int id, QWidget *parent, const PixelScale &scale);
    QWidget *createWidget(const FormObject &object, QWidget *parent, const PixelScale &scale);
    void refreshValue(int id);
    void refreshColor(int id);
    void refreshRows(int id);
    void showCurrentPage();

    Form m_form;
    QStackedWidget *m_pages;
    std::map<int, QWidget *> m_widgets;
    std::map<int, FieldView *> m_fields;
    std::map<int, TableFrameView *> m_frames;
    QSize m_formSize;                 // the form's own size, in pixels
    std::map<int, QSize> m_memoSizes; // each memo's placed size
};

} // namespace host::qt
