/*
 * Copies method code between forms as the rows of a request table ask. methodReplace walks the
 * rows with the shared cursor tc; for each complete row methodGet reads the source code into
 * vsMethod and methodPut writes it to the targets. Both read the current row through tc and pass
 * the code through vsMethod, so they need an open cursor on the right row and must run in that
 * order.
 */
#include "methods/BoxMethodReplace.h"

#include "catalog/BoxCatalog.h"
#include "workspace/MainForm.h"
#include "workspace/TableNames.h"

#include "host/Dialogs.h"
#include "host/Forms.h"
#include "host/HostError.h"
#include "host/Strings.h"

namespace corvane {

namespace {

constexpr std::string_view csHintDefault =
    "Enter data for methods you want replaced and then click Do_It!";
constexpr std::string_view csHintTargetForm =
    "Enter 'ALL' to have the method replaced in every form.";

// tc is the box's state, but it lives only for one run: closed on every way
// out of methodReplace.
class RunCursor {
public:
    // Holds a reference only, so the cursor must outlive this object; copying is disabled because
    // each copy would close the cursor again.
    explicit RunCursor(host::TCursor &tc) : m_tc(tc) {}
    ~RunCursor() { m_tc.close(); }
    RunCursor(const RunCursor &) = delete;
    RunCursor &operator=(const RunCursor &) = delete;

private:
    host::TCursor &m_tc;
};

} // namespace

BoxMethodReplace::BoxMethodReplace(MainForm &mainForm, BoxCatalog &boxCatalog)
    : m_mainForm(mainForm), m_boxCatalog(boxCatalog)
{
}

std::vector<host::Binding> BoxMethodReplace::bindings()
{
    // The returned handler keeps only a view of the text, so the text must last as long as the
    // bindings do; both hints are constants.
    auto showHint = [this](std::string_view text) {
        return [this, text](host::Event &) {
            m_mainForm.self().object("boxMethodReplace").object("fldCtlgMsg").setValue(text);
        };
    };
    return {
        {"boxMethodReplace.fldCtlgMsg", host::EventKind::Open, showHint(csHintDefault)},
        {"boxMethodReplace.PRJ_METH.Target_Form", host::EventKind::Arrive,
         showHint(csHintTargetForm)},
        {"boxMethodReplace.PRJ_METH.Target_Form", host::EventKind::Depart,
         showHint(csHintDefault)},
        {"boxMethodReplace.btnEmpty", host::EventKind::PushButton,
         [this](host::Event &) { m_mainForm.tblEmpty(":PROJECT:PRJ$METH"); }},
        {"boxMethodReplace.btnDoIt", host::EventKind::PushButton,
         [this](host::Event &) {
             // Editing is ended before the run, because methodReplace reads the request table
             // through a cursor of its own.
             if (m_mainForm.self().isEdit())
                 m_mainForm.self().endEdit();
             methodReplace();
         }},
    };
}

void BoxMethodReplace::methodReplace()
{
    if (!tc.open(csProjTblMeth)) {
        m_mainForm.msgCanceled("Couldn't open pointer to " + std::string(csProjTblMeth));
        return;
    }
    // Made only after the open has succeeded, so the early return above has nothing to close.
    const RunCursor closeAtEnd(tc);

    const long vlNumRecs = tc.nRecords();
    if (vlNumRecs == 0)
        return;

    // Any answer but "Yes" ends the run, Cancel as well as No, before a form has been touched.
    if (host::msgYesNoCancel("Verify",
                             "Corvane is about to replace the methods you specified in all "
                             "forms through-out the system. Is this what you want?") != "Yes")
        return;

    for (long i = 1; i <= vlNumRecs; ++i) {
        tc.moveToRecNo(i);
        const std::string targetForm = tc.fieldValue("Target Form");
        // A row with one of the five fields blank is skipped without a message, and the run goes
        // on.
        if (host::isBlank(tc.fieldValue("Source Form")) ||
            host::isBlank(tc.fieldValue("Source Object")) ||
            host::isBlank(tc.fieldValue("Source Method")) || host::isBlank(targetForm) ||
            host::isBlank(tc.fieldValue("Target Object")))
            continue;
        // A failure here ends the whole run, not just the row; forms written for earlier rows keep
        // their new code.
        if (!methodGet())
            return;
        // Upper-cased before the comparison, so "all" and "All" also mean every form.
        if (!methodPut(host::upper(targetForm) == "ALL"))
            return;
    }
}

bool BoxMethodReplace::methodGet()
{
    const std::string sourceForm = tc.fieldValue("Source Form");
    host::Form frm;
    if (!frm.load(sourceForm)) {
        host::msgInfo("Problem", "Couldn't load form " + sourceForm);
        return false;
    }
    try {
        host::UIObject uiSource;
        uiSource.attach(frm, tc.fieldValue("Source Object"));
        vsMethod = uiSource.methodGet(tc.fieldValue("Source Method"));
        host::raiseOnFalse(frm.save());
        host::raiseOnFalse(frm.close());
    } catch (const host::HostError &) {
        // The form may still be loaded when a step above fails, so it is closed here before the
        // message.
        frm.close();
        m_mainForm.msgCanceled("Couldn't get method's code for form " + sourceForm);
        return false;
    }
    // methodPut deletes the target's method before setting the new one, so empty code must be
    // stopped here or it would replace working code with nothing.
    if (vsMethod.empty()) {
        host::msgInfo("Problem", "Method is empty. Check it's content.");
        return false;
    }
    return true;
}

bool BoxMethodReplace::methodPut(bool vbAllForms)
{
    const std::string sourceForm = tc.fieldValue("Source Form");
    const std::string targetObject = tc.fieldValue("Target Object");
    const std::string sourceMethod = tc.fieldValue("Source Method");

    std::vector<std::string> targets;
    if (vbAllForms) {
        // The list in memory is used while it is current; otherwise sysArrayLoad has to fill
        // vaForms first.
        if (!m_mainForm.vbFormsCurrent && !m_boxCatalog.sysArrayLoad("Forms"))
            return false;
        targets.assign(m_mainForm.vaForms.begin(), m_mainForm.vaForms.end());
    } else {
        targets.push_back(tc.fieldValue("Target Form"));
    }

    for (const std::string &target : targets) {
        // The source already has the code. A single target that equals the source therefore
        // changes nothing, and the result is still true.
        if (target == sourceForm)
            continue;
        host::Form frm;
        if (!frm.load(target)) {
            m_mainForm.msgCanceled("Couldn't load form " + target);
            // A form that cannot be loaded is reported and passed over, so the remaining targets
            // still get the method.
            continue;
        }
        try {
            host::UIObject uiTarget;
            uiTarget.attach(frm, targetObject);
            uiTarget.methodDelete(sourceMethod);
            uiTarget.methodSet(sourceMethod, vsMethod);
            host::raiseOnFalse(frm.save());
            host::raiseOnFalse(frm.close());
        } catch (const host::HostError &) {
            frm.close();
        }
    }
    return true;
}

} // namespace corvane
