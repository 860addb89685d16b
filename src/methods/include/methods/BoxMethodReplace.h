#pragma once

#include <string>
#include <vector>

#include "host/Events.h"
#include "host/Tables.h"

namespace corvane {

class BoxCatalog;
class MainForm;

// Page 2 of the main window, the box boxMethodReplace: copies one method of
// a source object into a target object of one form or of every form of the
// forms list, as the request rows of PRJ$METH ask.
class BoxMethodReplace {
public:
    BoxMethodReplace(MainForm &mainForm, BoxCatalog &boxCatalog);

    std::vector<host::Binding> bindings();

    // Runs every request row; called by Do_It!.
    void methodReplace();
    // Reads the method named by the row tc stands on into vsMethod.
    bool methodGet();
    // Writes vsMethod into the row's target form, or into every form of the
    // forms list; false only when the forms list cannot be loaded.
    bool methodPut(bool vbAllForms);

    // The request cursor of one run, and the method text last read.
    host::TCursor tc;
    std::string vsMethod;

private:
    MainForm &m_mainForm;
    BoxCatalog &m_boxCatalog;
};

} // namespace corvane
