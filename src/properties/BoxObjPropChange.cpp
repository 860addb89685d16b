/*
 * Turns the request rows a user types into PRJ$PROP into object renames inside form files.
 * bindings() connects the page's fields and buttons: entering or leaving a field swaps the hint
 * text, one button empties the request table, the other starts propChange(). That runs in two
 * phases: propScan() copies the usable rows into a Requests and stores a Status per row, then
 * propApply() walks the copy and has propApplyTo() open, rename and save one form at a time.
 * Between the phases the shared forms list is loaded if a request says ALL.
 */
#include "properties/BoxObjPropChange.h"

#include "catalog/BoxCatalog.h"
#include "workspace/MainForm.h"
#include "workspace/TableNames.h"

#include "host/Forms.h"
#include "host/HostError.h"
#include "host/Strings.h"
#include "host/Tables.h"

namespace corvane {

namespace {

constexpr std::string_view csHintDefault =
    "Enter data for desired property changes and then click Do_It!";
constexpr std::string_view csHintTargetForm =
    "Enter 'ALL' to have property change made in every form.";
// propApplyTo() holds to this: it compares the property with NAME after uppercasing, so "name"
// works too, and other properties leave the form unsaved.
constexpr std::string_view csHintTargetProperty = "Only valid property at this time is 'Name'";

} // namespace

BoxObjPropChange::BoxObjPropChange(MainForm &mainForm, BoxCatalog &boxCatalog)
    : m_mainForm(mainForm), m_boxCatalog(boxCatalog)
{
}

void BoxObjPropChange::showHint(std::string_view text)
{
    m_mainForm.self().object("boxObjPropChange").object("fldCtlgMsg").setValue(text);
}

std::vector<host::Binding> BoxObjPropChange::bindings()
{
    // The handlers keep a view of the text and a pointer to this box. The views stay valid because
    // the hints are constants with static storage; the box itself must outlive the bindings.
    auto hint = [this](std::string_view text) {
        return [this, text](host::Event &) { showHint(text); };
    };
    return {
        {"boxObjPropChange.PRJ_PROP.Target_Form", host::EventKind::Arrive, hint(csHintTargetForm)},
        {"boxObjPropChange.PRJ_PROP.Target_Form", host::EventKind::Depart, hint(csHintDefault)},
        {"boxObjPropChange.PRJ_PROP.Target_Property", host::EventKind::Arrive,
         hint(csHintTargetProperty)},
        {"boxObjPropChange.PRJ_PROP.Target_Property", host::EventKind::Depart,
         hint(csHintDefault)},
        {"boxObjPropChange.btnProperties", host::EventKind::PushButton,
         [this](host::Event &) { m_mainForm.tblEmpty(":PROJECT:PRJ$PROP"); }},
        {"boxObjPropChange.btnDoIt", host::EventKind::PushButton,
         [this](host::Event &) {
             // The window leaves edit mode before propScan() opens a cursor of its own on PRJ$PROP
             // and starts editing there.
             if (m_mainForm.self().isEdit())
                 m_mainForm.self().endEdit();
             propChange();
         }},
    };
}

bool BoxObjPropChange::propChange()
{
    Requests requests;
    if (!propScan(requests))
        return false;

    // Loading is skipped when vbFormsCurrent says the list is up to date or no acknowledged row
    // asks for ALL. The statuses are already stored at this point, whatever the load returns.
    if (requests.vbAllForms && !m_mainForm.vbFormsCurrent && !m_boxCatalog.sysArrayLoad("Forms"))
        return false;

    propApply(requests);
    return true;
}

// Writes Status into every row, and keeps the acknowledged rows, before any
// form is touched.
bool BoxObjPropChange::propScan(Requests &requests)
{
    requests.vbAllForms = false;

    host::TCursor tc;
    if (!tc.open(csProjTblProp)) {
        m_mainForm.msgCanceled("Couldn't open pointer to " + std::string(csProjTblProp));
        return false;
    }
    if (!tc.edit()) {
        m_mainForm.msgCanceled("Couldn't edit " + std::string(csProjTblProp));
        return false;
    }

    const long vlNumRecs = tc.nRecords();
    if (vlNumRecs == 0)
        return false;

    // Sized to the row count, not to the number of usable rows, so that index and row number
    // agree. With three rows and a blank New Value in the second, slot 2 stays empty and
    // propApply() steps over it.
    requests.vaTargetForm.setSize(vlNumRecs);
    requests.vaObject.setSize(vlNumRecs);
    requests.vaProperty.setSize(vlNumRecs);
    requests.vaNewValue.setSize(vlNumRecs);
    for (long i = 1; i <= vlNumRecs; ++i) {
        const std::string targetForm = tc.fieldValue("Target Form");
        const std::string object = tc.fieldValue("Target Object");
        const std::string property = tc.fieldValue("Target Property");
        const std::string newValue = tc.fieldValue("New Value");
        if (!host::isBlank(targetForm) && !host::isBlank(object) && !host::isBlank(property) &&
            !host::isBlank(newValue)) {
            requests.vaTargetForm[i] = targetForm;
            requests.vaObject[i] = object;
            requests.vaProperty[i] = property;
            requests.vaNewValue[i] = newValue;
            // Set from acknowledged rows alone, so an ignored ALL row does not cause the forms
            // list to be loaded.
            if (host::upper(targetForm) == "ALL")
                requests.vbAllForms = true;
            tc.setFieldValue("Status", "Request Ackowledged");
        } else {
            tc.setFieldValue("Status", "Request Ignored");
        }
        tc.nextRecord();
    }

    // Forms are changed only once every Status is stored.
    if (!tc.endEdit() || !tc.close()) {
        m_mainForm.msgCanceled("Couldn't edit " + std::string(csProjTblProp));
        return false;
    }
    return true;
}

// Requests run in row order and each one loads and saves its form anew, so later rows see earlier
// results: if row 1 renames btnA to btnB, row 2 can address btnB in the same form.
void BoxObjPropChange::propApply(const Requests &requests)
{
    for (std::size_t i = 1; i <= requests.vaTargetForm.size(); ++i) {
        const std::string &targetForm = requests.vaTargetForm[i];
        if (targetForm.empty())
            continue;
        if (host::upper(targetForm) == "ALL") {
            // propApplyTo() catches host errors itself, so a form that fails with one does not
            // stop the rest of the list.
            for (const std::string &target : m_mainForm.vaForms)
                propApplyTo(target, requests.vaObject[i], requests.vaProperty[i],
                            requests.vaNewValue[i]);
        } else {
            propApplyTo(targetForm, requests.vaObject[i], requests.vaProperty[i],
                        requests.vaNewValue[i]);
        }
    }
}

// One target of one request. A refused name changes nothing, so the recovery's
// save writes the form back as it was loaded.
void BoxObjPropChange::propApplyTo(const std::string &target, std::string_view object,
                                   std::string_view property, std::string_view newValue)
{
    host::Form frm;
    // Tells the handler below whether there is an open form to save and close; after a failed load
    // there is none.
    bool loaded = false;
    try {
        // raiseOnFalse turns a false result into an error, so failures reported by return value
        // and by exception meet in the same handler.
        host::raiseOnFalse(frm.load(target));
        loaded = true;
        if (host::upper(property) == "NAME") {
            frm.object(object).setName(newValue);
            host::raiseOnFalse(frm.save());
            host::raiseOnFalse(frm.close());
        } else {
            frm.close();
        }
    } catch (const host::HostError &) {
        if (loaded) {
            frm.save();
            frm.close();
        }
    }
}

} // namespace corvane
