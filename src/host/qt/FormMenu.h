#pragma once

#include "host/Menus.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace host::qt {

// A menu bar built by a form's code (Menu::show), as Qt actions: pop-ups
// become menus, texts become commands. The ampersands stay, so Qt underlines
// the same letters and accepts them as Alt+letter accelerators. Choosing an
// entry hands its text, as added, to `chosen`.
class FormMenu : public QObject {
    Q_OBJECT

public:
    using Chosen = std::function<void(const std::string &text)>;

    FormMenu(const std::vector<MenuItem> &items, Chosen chosen, QWidget *menuParent);
    ~FormMenu() override;

    // The entries of the bar, left to right.
    const QList<QAction *> &entries() const { return m_entries; }

private:
    QAction *command(const std::string &text, QObject *owner);
    QMenu *popUp(const MenuItem &item, QWidget *parent);

    Chosen m_chosen;
    QList<QAction *> m_entries;
    // The top-level menus; their parent (the host window) may go first.
    QList<QPointer<QMenu>> m_menus;
};

} // namespace host::qt
