#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/Array.h"
#include "host/Events.h"

namespace corvane {

class BoxCatalog;
class MainForm;

// Page 3 of the main window, the box boxObjPropChange: marks every request
// row of PRJ$PROP acknowledged or ignored, then renames objects in one form
// or in every form of the forms list.
class BoxObjPropChange {
public:
    BoxObjPropChange(MainForm &mainForm, BoxCatalog &boxCatalog);

    std::vector<host::Binding> bindings();

    // False when PRJ$PROP cannot be opened or edited, has no rows, or the
    // forms list cannot be loaded.
    bool propChange();

private:
    // The requests of one run: position i holds row i when it is
    // acknowledged and stays empty when it is ignored.
    struct Requests {
        host::Array<std::string> vaTargetForm;
        host::Array<std::string> vaObject;
        host::Array<std::string> vaProperty;
        host::Array<std::string> vaNewValue;
        bool vbAllForms = false;
    };

    bool propScan(Requests &requests);
    void propApply(const Requests &requests);
    void propApplyTo(const std::string &target, std::string_view object,
                     std::string_view property, std::string_view newValue);
    void showHint(std::string_view text);

    MainForm &m_mainForm;
    BoxCatalog &m_boxCatalog;
};

} // namespace corvane
