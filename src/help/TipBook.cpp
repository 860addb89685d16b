/*
 * Handlers for the help form's events, wired up by bindings(): arrival shows a one-item menu, that
 * item or the button closes the form, and departure removes the menu. The four handlers bound to
 * the form itself return at once on the pre-filter call, so they act only on the later delivery.
 */
#include "help/TipBook.h"

#include "host/Menus.h"

namespace corvane {

TipBook::TipBook(host::Form self)
    : m_self(std::move(self))
{
}

std::vector<host::Binding> TipBook::bindings()
{
    using host::EventKind;
    return {
        {"", EventKind::SetFocus, [this](host::Event &e) { setFocus(e); }},
        {"", EventKind::Arrive, [this](host::Event &e) { arrive(e); }},
        {"", EventKind::MenuAction, [this](host::Event &e) { menuAction(e); }},
        {"", EventKind::Depart, [this](host::Event &e) { depart(e); }},
        {"btnReturn", EventKind::PushButton, [this](host::Event &) { m_self.close(); }},
    };
}

void TipBook::setFocus(host::Event &eventInfo)
{
    if (eventInfo.isPreFilter())
        return;
    m_self.setPosition(host::Twips(0), host::Twips(0), host::Twips(9500), host::Twips(5500));
}

void TipBook::arrive(host::Event &eventInfo)
{
    if (eventInfo.isPreFilter())
        return;
    host::Menu menuHelp;
    menuHelp.addText("&Return");
    menuHelp.show();
}

void TipBook::menuAction(host::Event &eventInfo)
{
    if (eventInfo.isPreFilter())
        return;
    // The choice comes back as the item's text, so this must match what arrive() adds, ampersand
    // included.
    if (eventInfo.menuChoice() == "&Return")
        m_self.close();
}

void TipBook::depart(host::Event &eventInfo)
{
    if (eventInfo.isPreFilter())
        return;
    host::removeMenu();
}

} // namespace corvane
