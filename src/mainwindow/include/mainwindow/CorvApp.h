#pragma once

#include <vector>

#include "catalog/BoxCatalog.h"
#include "elements/BoxLangElements.h"
#include "methods/BoxMethodReplace.h"
#include "properties/BoxObjPropChange.h"
#include "workspace/MainForm.h"

#include "host/Events.h"
#include "host/Forms.h"

namespace corvane {

// The main window's module CORV&APP: the form-level state, the four page
// boxes, the form's own handlers and the Help buttons of every page.
class CorvApp : public host::Module {
public:
    explicit CorvApp(host::Form self);

    std::vector<host::Binding> bindings() override;

private:
    void open(host::Event &eventInfo);
    void setFocus(host::Event &eventInfo);
    void arrive(host::Event &eventInfo);
    void menuAction(host::Event &eventInfo);
    void close(host::Event &eventInfo);

    MainForm m_mainForm;
    BoxCatalog m_boxCatalog;
    BoxMethodReplace m_boxMethodReplace;
    BoxObjPropChange m_boxObjPropChange;
    BoxLangElements m_boxLangElements;
};

} // namespace corvane
