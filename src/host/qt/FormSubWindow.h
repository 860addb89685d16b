#pragma once

#include "host/Forms.h"
#include "host/frontend/WindowGeometry.h"

#include <QMdiSubWindow>

namespace host::qt {

class FormWindow;
class PixelScale;

// The child window of the host's window that holds one running form. The
// user's closing, moving and resizing go to the host as user actions; the
// host's own placement does not. The window is placed as every child window
// is (see ChildPlacement.h): the form's size is what the window holds.
class FormSubWindow : public QMdiSubWindow {
    Q_OBJECT

public:
    FormSubWindow(FormWindow *content, QWidget *parent = nullptr);

    const Form &form() const;
    FormWindow *formWindow() const { return m_content; }

    // Places the window where the host keeps it.
    void place(const WindowGeometry &geometry, const PixelScale &scale);
    // The host has closed the form: the window goes without asking.
    void closeByHost();

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void reportPlace();

    FormWindow *m_content;
    bool m_placing = false;
    bool m_closedByHost = false;
};

} // namespace host::qt
