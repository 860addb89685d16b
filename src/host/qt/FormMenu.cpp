/*
 * Builds Qt actions and menus from a list of menu items; popUp calls itself for nested pop-ups.
 * Every text entry, at any depth, goes through command and so ends in the one m_chosen callback.
 */
#include "qt/FormMenu.h"

#include <QAction>
#include <QMenu>

namespace host::qt {

FormMenu::FormMenu(const std::vector<MenuItem> &items, Chosen chosen, QWidget *menuParent)
    : m_chosen(std::move(chosen))
{
    for (const MenuItem &item : items) {
        switch (item.kind) {
        case MenuItem::Kind::PopUp: {
            QMenu *menu = popUp(item, menuParent);
            m_menus << menu;
            m_entries << menu->menuAction();
            break;
        }
        case MenuItem::Kind::Text:
            m_entries << command(item.text, this);
            break;
        case MenuItem::Kind::Separator: {
            auto *separator = new QAction(this);
            separator->setSeparator(true);
            m_entries << separator;
            break;
        }
        }
    }
}

FormMenu::~FormMenu()
{
    // A QPointer turns null once the menu's parent has deleted it, and deleting null does nothing,
    // so either side may go first.
    for (const QPointer<QMenu> &menu : m_menus)
        delete menu.data();
}

QAction *FormMenu::command(const std::string &text, QObject *owner)
{
    auto *action = new QAction(QString::fromStdString(text), owner);
    // The lambda keeps its own copy of the text, so the item list may go after construction; with
    // this object as context, the connection ends when it is destroyed.
    connect(action, &QAction::triggered, this, [this, text] { m_chosen(text); });
    return action;
}

QMenu *FormMenu::popUp(const MenuItem &item, QWidget *parent)
{
    auto *menu = new QMenu(QString::fromStdString(item.text), parent);
    for (const MenuItem &inner : item.items) {
        switch (inner.kind) {
        case MenuItem::Kind::Text:
            menu->addAction(command(inner.text, menu));
            break;
        case MenuItem::Kind::Separator:
            menu->addSeparator();
            break;
        case MenuItem::Kind::PopUp:
            menu->addMenu(popUp(inner, menu));
            break;
        }
    }
    return menu;
}

} // namespace host::qt

#include "moc_FormMenu.cpp"
