#pragma once

#include "host/Forms.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTextBrowser;

namespace host {
struct FormObject;
}

namespace host::qt {

// A field of a running form outside table frames: its label, then its value
// as an edit line, a check box or a memo. It shows the value and colour the
// host keeps, and hands the user's typing, checking and moving in and out to
// the host as user actions.
class FieldView : public QWidget {
    Q_OBJECT

public:
    enum class Display { Edit, CheckBox, Memo };

    FieldView(Form form, const FormObject &object, QWidget *parent);

    int objectId() const { return m_id; }
    Display display() const { return m_display; }
    QLineEdit *lineEdit() const { return m_edit; }
    QCheckBox *checkBox() const { return m_check; }
    QTextBrowser *memo() const { return m_memo; }

    // Typing stops at this many characters; 0 for no limit.
    void setMaxLength(int characters);

    void refreshValue();
    void refreshColor();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *valueWidget() const;
    void commitTyped();

    Form m_form;
    int m_id;
    Display m_display = Display::Edit;
    bool m_readOnly = false;
    QLabel *m_label = nullptr;
    QLineEdit *m_edit = nullptr;
    QCheckBox *m_check = nullptr;
    QTextBrowser *m_memo = nullptr;
    bool m_typed = false;
};

} // namespace host::qt
