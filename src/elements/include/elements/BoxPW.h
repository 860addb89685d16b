#pragma once

#include <string_view>
#include <vector>

#include "host/Events.h"
#include "host/Forms.h"

namespace corvane {

class MainForm;
struct PwAction;

// Page 4 of the main window, the language elements: its message field, its
// Do_it! button and the control loop that runs the checked actions.
class BoxPW {
public:
    explicit BoxPW(MainForm &mainForm);

    // fldCtlgMsg open and btnDoIt pushButton of boxPW. The Help button is
    // bound by the main window's module.
    std::vector<host::Binding> bindings();

    // Runs the checked actions in their fixed order until none is left
    // checked or one fails; a failed action and every later one stay checked.
    void pwObjectPAL();

private:
    const PwAction *firstChecked() const;
    bool runAction(const PwAction &action);
    host::UIObject boxObject(std::string_view name) const;

    MainForm &m_mainForm;
};

} // namespace corvane
