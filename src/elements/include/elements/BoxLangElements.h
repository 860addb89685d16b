#pragma once

#include <string_view>
#include <vector>

#include "host/Events.h"
#include "host/Forms.h"

namespace corvane {

class MainForm;
struct LangAction;

// Page 4 of the main window, the language elements: its message field, its
// Do_it! button and the control loop that runs the checked actions.
class BoxLangElements {
public:
    explicit BoxLangElements(MainForm &mainForm);

    // fldCtlgMsg open and btnDoIt pushButton of boxLangElements. The Help button is
    // bound by the main window's module.
    std::vector<host::Binding> bindings();

    // Runs the checked actions in their fixed order until none is left
    // checked or one fails; a failed action and every later one stay checked.
    void langElements();

private:
    const LangAction *firstChecked() const;
    bool runAction(const LangAction &action);
    host::UIObject boxObject(std::string_view name) const;

    MainForm &m_mainForm;
};

} // namespace corvane
