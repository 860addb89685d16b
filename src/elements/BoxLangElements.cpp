/*
 * Works the language elements page: its button starts langElements, which repeatedly takes the
 * first checked action from langActions, shows its title, runs it and unchecks its box.
 * firstChecked picks the action, runAction carries it out, and boxObject finds the page's objects
 * for them. The check boxes themselves hold the list of work still to do.
 */
#include "elements/BoxLangElements.h"

#include "LangActions.h"

#include "workspace/MainForm.h"

#include <string>

namespace corvane {

namespace {

constexpr std::string_view csOpenMsg = "Check desired actions and then click the Do_It! button.";
constexpr std::string_view csFinishedMsg = "Finished processing this run.";

} // namespace

BoxLangElements::BoxLangElements(MainForm &mainForm) : m_mainForm(mainForm) {}

std::vector<host::Binding> BoxLangElements::bindings()
{
    return {
        {"boxLangElements.fldCtlgMsg", host::EventKind::Open,
         [](host::Event &event) { event.target().setValue(csOpenMsg); }},
        {"boxLangElements.btnDoIt", host::EventKind::PushButton,
         [this](host::Event &) {
             host::Form &self = m_mainForm.self();
             if (self.isEdit())
                 self.endEdit();
             langElements();
         }},
    };
}

void BoxLangElements::langElements()
{
    host::UIObject fldCtlgMsg = boxObject("fldCtlgMsg");
    for (;;) {
        const LangAction *action = firstChecked();
        if (!action) {
            fldCtlgMsg.setValue(csFinishedMsg);
            return;
        }
        m_mainForm.vsSysAction = std::string(action->actionTitle);
        fldCtlgMsg.setValue(action->actionTitle);
        if (!runAction(*action))
            return;
        // Unchecking is what moves the loop on: firstChecked scans from the start each time and
        // would otherwise return the same action again.
        boxObject(action->checkBox).setLogicalValue(false);
    }
}

const LangAction *BoxLangElements::firstChecked() const
{
    for (const LangAction &action : langActions) {
        if (boxObject(action.checkBox).logicalValue())
            return &action;
    }
    return nullptr;
}

bool BoxLangElements::runAction(const LangAction &action)
{
    // Reviews must leave here, since their enumeration pointer is null.
    if (action.kind == LangAction::Kind::Review)
        return m_mainForm.sysTblReview(action.table);
    if (action.enumeration(action.table))
        return true;
    if (!action.failureMessage.empty())
        m_mainForm.msgCanceled(action.failureMessage);
    return false;
}

host::UIObject BoxLangElements::boxObject(std::string_view name) const
{
    // The path has to go through boxLangElements because the page boxPW looks up check boxes of
    // the same names, such as btnRTLClassesGet.
    return m_mainForm.self().object("boxLangElements").object(name);
}

} // namespace corvane
