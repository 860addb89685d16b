#include "catalog/BoxCatalog.h"

#include "workspace/MainForm.h"

namespace corvane {

BoxCatalog::BoxCatalog(MainForm &main) : m_main(main) {}

// Other pages have objects of the same names (fldCtlgMsg, btnDoIt), so every
// object of this page is reached within boxCatalog.
host::UIObject BoxCatalog::pageObject(std::string_view name) const
{
    return m_main.self().object("boxCatalog").object(name);
}

void BoxCatalog::writeMessage(std::string_view text)
{
    pageObject("fldCtlgMsg").setValue(text);
}

} // namespace corvane
