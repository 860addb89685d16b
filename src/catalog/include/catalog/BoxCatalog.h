#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/Events.h"
#include "host/Forms.h"

namespace corvane {

class MainForm;

// The catalog page box boxCatalog: the routines that fill the system catalog
// tables, the lists loaded from them, and the page's control loop. The
// routines report their own failures through MainForm::msgCanceled and
// answer false; a caller stops without a second message.
class BoxCatalog {
public:
    explicit BoxCatalog(MainForm &main);

    // The page's handlers: fldCtlgMsg open, the Get/Update interlocks,
    // btnDoIt and btnProperties (Empty).
    std::vector<host::Binding> bindings();

    // Alias and file catalogs.
    bool sysAliasesGet();
    bool sysAliasesReview();
    bool sysFileTypeGet(std::string_view csFileSpec, std::string_view csTblSys,
                        std::string_view csTblWrk);
    bool sysFileTypeUpdate(std::string_view csFileSpec, std::string_view csTblSys,
                           std::string_view csTblWrk);
    // "Aliases" or "Forms" in any letter case: loads vaAliases or vaForms
    // and marks it current. Also called by the methods and properties pages.
    bool sysArrayLoad(std::string_view csSysArray);

    // Form source and object catalogs; csItemType is "Source" or "UIObjects".
    bool sysItemTypeGet(std::string_view csItemType);
    bool sysItemTypeUpdate(std::string_view csItemType);
    // Copies the listing of form clNum of vaForms (from 1) from the work
    // table into the catalog table.
    bool sysItemTypePut(std::string_view csItemType, std::string_view csTblSys,
                        std::string_view csTblWrk, long clNum);

    // The control loop of the Do_it! button: runs every checked action in
    // the page's fixed order, stopping at the first that fails.
    void sysCatalog();

private:
    host::UIObject pageObject(std::string_view name) const;
    void writeMessage(std::string_view text);
    void interlock(std::string_view getBox, std::string_view updateBox,
                   std::string_view changedBox);

    MainForm &m_main;
};

} // namespace corvane
