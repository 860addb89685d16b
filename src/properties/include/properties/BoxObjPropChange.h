#pragma once

#include <vector>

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
    MainForm &m_mainForm;
    BoxCatalog &m_boxCatalog;
};

} // namespace corvane
