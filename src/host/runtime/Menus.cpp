/*
 * Builds menus and keeps what the host window shows. A menu that is shown is stored in the running
 * state of the form it belongs to, while the speedbar flag is shared by all forms. Front ends are
 * told when the active form's menu is set or the speedbar changes.
 */
#include "host/Menus.h"

#include "runtime/Dispatch.h"
#include "runtime/FormRegistry.h"
#include "runtime/HostWindow.h"
#include "runtime/Notify.h"
#include "runtime/RunningForm.h"

#include "forms/FormInstance.h"

namespace host {

namespace {

bool speedBarShown = true;

MenuItem text(std::string_view text)
{
    return MenuItem{MenuItem::Kind::Text, std::string(text), {}};
}

MenuItem popUp(std::string_view text, const PopUpMenu &menu)
{
    return MenuItem{MenuItem::Kind::PopUp, std::string(text), menu.items()};
}

// The form whose code runs, else the active form: the one a menu belongs to.
std::shared_ptr<FormInstance> menuOwner()
{
    FormRegistry &registry = FormRegistry::instance();
    // codeForm gives a plain pointer, so the owning one is looked up in the registry. A form no
    // longer listed there falls through to the active form.
    if (FormInstance *running = codeForm())
        for (const auto &form : registry.forms())
            if (form.get() == running)
                return form;
    return registry.active();
}

// Nullopt takes the form's own menu away, whereas an empty list is a menu without items. Without
// an open form nothing happens.
void setMenuBar(std::optional<std::vector<MenuItem>> menuBar)
{
    const auto form = menuOwner();
    if (!form || !form->running || form->running->closed)
        return;
    form->running->menuBar = std::move(menuBar);
    // The menu of a form in the background is stored silently.
    if (FormRegistry::instance().active() == form)
        notify(Change::Kind::MenuBar);
}

void setSpeedBar(bool shown)
{
    if (speedBarShown == shown)
        return;
    speedBarShown = shown;
    notify(Change::Kind::SpeedBar);
}

} // namespace

void PopUpMenu::addText(std::string_view text)
{
    // The qualifier is needed: the parameter hides the helper of the same name.
    m_items.push_back(host::text(text));
}

void PopUpMenu::addSeparator()
{
    m_items.push_back(MenuItem{MenuItem::Kind::Separator, {}, {}});
}

void PopUpMenu::addPopUp(std::string_view text, const PopUpMenu &popUp)
{
    m_items.push_back(host::popUp(text, popUp));
}

void Menu::addText(std::string_view text)
{
    m_items.push_back(host::text(text));
}

void Menu::addPopUp(std::string_view text, const PopUpMenu &popUp)
{
    m_items.push_back(host::popUp(text, popUp));
}

void Menu::show() const
{
    setMenuBar(m_items);
}

void removeMenu()
{
    setMenuBar(std::nullopt);
}

void hideSpeedBar()
{
    setSpeedBar(false);
}

void showSpeedBar()
{
    setSpeedBar(true);
}

const std::vector<MenuItem> &hostMenuBar()
{
    // Built at the first call and kept, so the returned reference stays valid. hostMenuAction
    // compares these same texts, ampersands included, so both must change together.
    static const std::vector<MenuItem> bar = [] {
        PopUpMenu file;
        file.addText("&Close");
        file.addSeparator();
        file.addText("E&xit");
        PopUpMenu window;
        window.addText("&Cascade");
        window.addText("&Tile");
        PopUpMenu help;
        help.addText("&About");
        Menu menu;
        menu.addPopUp("&File", file);
        menu.addPopUp("&Window", window);
        menu.addPopUp("&Help", help);
        return menu.items();
    }();
    return bar;
}

bool isSpeedBarShown()
{
    return speedBarShown;
}

void resetHostWindow()
{
    setSpeedBar(true);
}

void hostMenuAction(std::string_view choice)
{
    FormRegistry &registry = FormRegistry::instance();
    if (choice == "&Close") {
        if (auto form = registry.active())
            (void)closeRunningForm(form);
    } else if (choice == "E&xit") {
        // A copy, since closing removes forms from the registry during the loop. Forms A, B, C
        // close as C, B, A; one already closed by another's close code only gives a failure, which
        // is dropped.
        const auto open = registry.forms();
        for (auto it = open.rbegin(); it != open.rend(); ++it)
            (void)closeRunningForm(*it);
    }
}

} // namespace host
