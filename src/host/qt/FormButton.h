#pragma once

#include <QPushButton>

namespace host::qt {

// A push button of a running form. Enter presses it as Space does, the way
// a focused button answers both keys in a dialog.
class FormButton : public QPushButton {
    Q_OBJECT

public:
    FormButton(const QString &caption, QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace host::qt
