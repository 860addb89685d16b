#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host {

struct MenuItem {
    enum class Kind { Text, Separator, PopUp };
    Kind kind = Kind::Text;
    std::string text;
    std::vector<MenuItem> items; // of a pop-up
};

class PopUpMenu {
public:
    void addText(std::string_view text);
    void addSeparator();
    void addPopUp(std::string_view text, const PopUpMenu &popUp);
    const std::vector<MenuItem> &items() const { return m_items; }

private:
    std::vector<MenuItem> m_items;
};

class Menu {
public:
    void addText(std::string_view text);
    void addPopUp(std::string_view text, const PopUpMenu &popUp);
    // Makes this the menu bar of the form whose code runs; it replaces the
    // host's menu bar while that form is active.
    void show() const;
    const std::vector<MenuItem> &items() const { return m_items; }

private:
    std::vector<MenuItem> m_items;
};

// Removes the menu bar of the form whose code runs; the host's returns.
void removeMenu();
void hideSpeedBar();
void showSpeedBar();

} // namespace host
