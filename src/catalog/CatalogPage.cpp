/*
 * Runs the catalog page: a table of actions pairs each check box with a title and a routine, and
 * sysCatalog works through the checked ones. After each success it unchecks the box and scans
 * again from the top, so the table's order decides what runs first: aliases before tables and
 * forms, and forms before the source and object listings that read them. Two flags in a row tell
 * which of MainForm's lists a success makes stale. bindings ties the loop, the opening message and
 * the Get/Update interlock to the form's events.
 */
#include "catalog/BoxCatalog.h"

#include "workspace/MainForm.h"
#include "workspace/TableNames.h"

#include <functional>

namespace corvane {

namespace {

// One row of the control loop's table, in the order in which the loop scans.
struct CatalogAction {
    std::string_view checkBox;
    std::string_view title;
    std::function<bool(BoxCatalog &, MainForm &)> routine;
    // When set, a success marks vaAliases out of date, so the next sysFileTypeUpdate loads it
    // again; the flag below does the same for vaForms and sysItemTypeUpdate.
    bool clearsAliasesCurrent = false;
    bool clearsFormsCurrent = false;
};

const std::vector<CatalogAction> &catalogActions()
{
    // Static, since sysCatalog keeps a pointer to a row while its routine runs. Rows that leave
    // out the trailing flags get false for both; the Get and Update rows for forms write false,
    // true to set only the second.
    static const std::vector<CatalogAction> actions = {
        {"btnAliasesGet", "Getting Aliases",
         [](BoxCatalog &box, MainForm &) { return box.sysAliasesGet(); }, true},
        {"btnAliasesReview", "Aliases Verification",
         [](BoxCatalog &box, MainForm &) { return box.sysAliasesReview(); }, true},
        {"btnTblsGet", "Getting Tables",
         [](BoxCatalog &box, MainForm &) {
             return box.sysFileTypeGet("*.DB", csSysTblTbls, csWrkTblTbls);
         }},
        {"btnTblsUpdate", "Updating Tables",
         [](BoxCatalog &box, MainForm &) {
             return box.sysFileTypeUpdate("*.DB", csSysTblTbls, csWrkTblTbls);
         }},
        {"btnTblsReview", "Reviewing Tables",
         [](BoxCatalog &, MainForm &main) { return main.sysTblReview(csSysTblTbls); }},
        {"btnFormsGet", "Getting Forms",
         [](BoxCatalog &box, MainForm &) {
             return box.sysFileTypeGet("*.FSL", csSysTblFrms, csWrkTblFrms);
         },
         false, true},
        {"btnFormsUpdate", "Updating Forms",
         [](BoxCatalog &box, MainForm &) {
             return box.sysFileTypeUpdate("*.FSL", csSysTblFrms, csWrkTblFrms);
         },
         false, true},
        {"btnFormsReview", "Reviewing Forms",
         [](BoxCatalog &, MainForm &main) { return main.sysTblReview(csSysTblFrms); }},
        {"btnFrmsSrcGet", "Getting Source",
         [](BoxCatalog &box, MainForm &) { return box.sysItemTypeGet("Source"); }},
        {"btnFrmsSrcUpdate", "Updating Source",
         [](BoxCatalog &box, MainForm &) { return box.sysItemTypeUpdate("Source"); }},
        {"btnFrmsSrcReview", "Reviewing Forms Source Code",
         [](BoxCatalog &, MainForm &main) { return main.sysTblReview(csSysTblFSrc); }},
        {"btnObjsGet", "Getting UIObjects",
         [](BoxCatalog &box, MainForm &) { return box.sysItemTypeGet("UIObjects"); }},
        {"btnObjsUpdate", "Updating UIObjects",
         [](BoxCatalog &box, MainForm &) { return box.sysItemTypeUpdate("UIObjects"); }},
        {"btnObjsReview", "Reviewing Form UIObjects",
         [](BoxCatalog &, MainForm &main) { return main.sysTblReview(csSysTblObjs); }},
    };
    return actions;
}

// The rows whose Get and Update boxes may not be checked together.
struct GetUpdatePair {
    std::string_view getBox;
    std::string_view updateBox;
};
constexpr GetUpdatePair interlockedRows[] = {
    {"btnTblsGet", "btnTblsUpdate"},
    {"btnFormsGet", "btnFormsUpdate"},
    {"btnFrmsSrcGet", "btnFrmsSrcUpdate"},
    {"btnObjsGet", "btnObjsUpdate"},
};

// The other pages have a fldCtlgMsg, a btnDoIt and a btnProperties of their
// own; the check boxes' names are the form's alone.
std::string onPage(std::string_view name)
{
    return "boxCatalog." + std::string(name);
}

} // namespace

std::vector<host::Binding> BoxCatalog::bindings()
{
    using host::EventKind;
    // The handlers capture this, so the BoxCatalog must outlive the bindings it returns.
    std::vector<host::Binding> page = {
        {onPage("fldCtlgMsg"), EventKind::Open,
         [this](host::Event &) {
             writeMessage("Check desired actions and then click the Do_It! button.");
         }},
        {onPage("btnDoIt"), EventKind::PushButton,
         [this](host::Event &) {
             if (m_main.self().isEdit())
                 m_main.self().endEdit();
             sysCatalog();
         }},
        {onPage("btnProperties"), EventKind::PushButton,
         [this](host::Event &) { m_main.tblEmpty(csProjTblAlssExcl); }},
    };
    for (const GetUpdatePair &row : interlockedRows) {
        for (std::string_view changed : {row.getBox, row.updateBox}) {
            // Both boxes of a pair get a handler, and each has to know which of the two changed.
            // The captured views point into string literals and so stay valid after the loop.
            page.push_back({std::string(changed), EventKind::NewValue,
                            [this, row, changed](host::Event &) {
                                interlock(row.getBox, row.updateBox, changed);
                            }});
        }
    }
    return page;
}

void BoxCatalog::interlock(std::string_view getBox, std::string_view updateBox,
                           std::string_view changedBox)
{
    // Only both boxes checked is a conflict. Should the unchecking below raise NewValue again,
    // this test ends that second call at once.
    if (!pageObject(getBox).logicalValue() || !pageObject(updateBox).logicalValue())
        return;
    host::UIObject fldCtlgMsg = pageObject("fldCtlgMsg");
    fldCtlgMsg.setColor(host::Red);
    fldCtlgMsg.setValue("Don't check update when get has been checked.");
    fldCtlgMsg.setColor(host::Gray);
    // The box just changed gives way: with Get checked, checking Update clears Update, and the
    // other way round it clears Get.
    pageObject(changedBox).setLogicalValue(false);
}

void BoxCatalog::sysCatalog()
{
    // With btnAliasesGet and btnTblsGet checked, the first pass writes the alias table, unchecks
    // its box and clears vbAliasesCurrent; the second runs sysFileTypeGet, which therefore loads
    // the new aliases; the third finds nothing checked and finishes.
    for (;;) {
        const CatalogAction *action = nullptr;
        for (const CatalogAction &candidate : catalogActions()) {
            if (pageObject(candidate.checkBox).logicalValue()) {
                action = &candidate;
                break;
            }
        }
        if (!action) {
            writeMessage("Finished processing this run.");
            return;
        }
        m_main.vsSysAction = std::string(action->title);
        writeMessage(action->title);
        // Returning here leaves this box and those of the later actions checked, and the finishing
        // message unwritten.
        if (!action->routine(*this, m_main))
            return;
        // Without this the next scan would find the same box and run its action again without end.
        pageObject(action->checkBox).setLogicalValue(false);
        if (action->clearsAliasesCurrent)
            m_main.vbAliasesCurrent = false;
        if (action->clearsFormsCurrent)
            m_main.vbFormsCurrent = false;
    }
}

} // namespace corvane
