#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/Array.h"
#include "host/Forms.h"

namespace corvane {

// The main window's form-level state and the common table routines that
// every page box calls by name. One per open main window.
class MainForm {
public:
    explicit MainForm(host::Form self);

    host::Form &self() { return m_self; }

    // A stop box captioned with the action in progress + " Canceled".
    void msgCanceled(std::string_view csMsg);
    bool arrayLoad(std::string_view csTbl, std::string_view csField);
    bool tblEmpty(std::string_view csTbl);
    bool tblIsEmpty(std::string_view csTbl, bool cbNeedsToBeEmpty);
    bool sysTblReview(std::string_view csSysTbl);

    host::Array<std::string> vaValues;
    host::Array<std::string> vaAliases;
    host::Array<std::string> vaForms;
    bool vbAliasesCurrent = false;
    bool vbFormsCurrent = false;
    // Unassigned until a control loop starts its first action.
    std::optional<std::string> vsSysAction;

private:
    host::Form m_self;
};

} // namespace corvane
