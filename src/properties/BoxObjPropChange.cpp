#include "properties/BoxObjPropChange.h"

namespace corvane {

BoxObjPropChange::BoxObjPropChange(MainForm &mainForm, BoxCatalog &boxCatalog)
    : m_mainForm(mainForm), m_boxCatalog(boxCatalog)
{
}

std::vector<host::Binding> BoxObjPropChange::bindings()
{
    return {};
}

bool BoxObjPropChange::propChange()
{
    return false;
}

} // namespace corvane
