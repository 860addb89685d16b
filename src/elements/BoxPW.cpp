/*
 * Drives the page boxPW from the pwActions table. The Do_It! button ends edit mode if the form is
 * in it and enters pwObjectPAL, which keeps running the first checked action until none is checked
 * or one fails, writing its title to the message field and to vsSysAction as it goes. Each success
 * clears the box just served, so the page itself shows what remains.
 */
#include "elements/BoxPW.h"

#include "PwActions.h"

#include "workspace/MainForm.h"

#include <string>

namespace corvane {

namespace {

constexpr std::string_view csOpenMsg = "Check desired actions and then click the Do_It! button.";
constexpr std::string_view csFinishedMsg = "Finished processing this run.";

} // namespace

BoxPW::BoxPW(MainForm &mainForm) : m_mainForm(mainForm) {}

std::vector<host::Binding> BoxPW::bindings()
{
    return {
        {"boxPW.fldCtlgMsg", host::EventKind::Open,
         [](host::Event &event) { event.target().setValue(csOpenMsg); }},
        {"boxPW.btnDoIt", host::EventKind::PushButton,
         [this](host::Event &) {
             host::Form &self = m_mainForm.self();
             if (self.isEdit())
                 self.endEdit();
             pwObjectPAL();
         }},
    };
}

void BoxPW::pwObjectPAL()
{
    host::UIObject fldCtlgMsg = boxObject("fldCtlgMsg");
    for (;;) {
        const PwAction *action = firstChecked();
        if (!action) {
            fldCtlgMsg.setValue(csFinishedMsg);
            return;
        }
        m_mainForm.vsSysAction = std::string(action->actionTitle);
        fldCtlgMsg.setValue(action->actionTitle);
        // The failed action's box stays checked, so pushing the button again starts with it unless
        // an earlier box has been checked meanwhile.
        if (!runAction(*action))
            return;
        boxObject(action->checkBox).setLogicalValue(false);
    }
}

const PwAction *BoxPW::firstChecked() const
{
    for (const PwAction &action : pwActions) {
        if (boxObject(action.checkBox).logicalValue())
            return &action;
    }
    return nullptr;
}

bool BoxPW::runAction(const PwAction &action)
{
    if (action.kind == PwAction::Kind::Review)
        return m_mainForm.sysTblReview(action.table);
    // Reached only by a Get, whose enumeration must not be null.
    if (action.enumeration(action.table))
        return true;
    // An empty text means that this page adds no message of its own to the failure.
    if (!action.failureMessage.empty())
        m_mainForm.msgCanceled(action.failureMessage);
    return false;
}

host::UIObject BoxPW::boxObject(std::string_view name) const
{
    return m_mainForm.self().object("boxPW").object(name);
}

} // namespace corvane
