#include "methods/BoxMethodReplace.h"

namespace corvane {

BoxMethodReplace::BoxMethodReplace(MainForm &mainForm, BoxCatalog &boxCatalog)
    : m_mainForm(mainForm), m_boxCatalog(boxCatalog)
{
}

std::vector<host::Binding> BoxMethodReplace::bindings()
{
    return {};
}

void BoxMethodReplace::methodReplace()
{
}

bool BoxMethodReplace::methodGet()
{
    return false;
}

bool BoxMethodReplace::methodPut(bool)
{
    return false;
}

} // namespace corvane
