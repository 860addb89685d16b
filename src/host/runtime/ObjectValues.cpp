/*
 * Reads and sets the value and color of an object, and moves a table frame to a record. While the
 * form runs, a value comes from the form's data if the object is bound and from its running state
 * if not; otherwise the properties of the form document are read and written. A value set on a
 * running form goes through changeValue, which stores it before the NewValue event is delivered.
 */
#include "runtime/Dispatch.h"
#include "runtime/FormData.h"
#include "runtime/FormRun.h"
#include "runtime/Notify.h"
#include "runtime/RunningForm.h"
#include "runtime/Values.h"

#include "core/Answer.h"

#include "host/frontend/Colors.h"
#include "forms/FormInstance.h"

#include "host/HostError.h"
#include "host/Tables.h"

namespace host {

namespace {

const std::shared_ptr<FormInstance> &attached(const UIObject &object)
{
    if (!object.isAssigned())
        throw HostError("the object handle is not attached to an object of an open form");
    return object.form();
}

// A closed run may still be attached to the form, so a non-null running is not enough.
bool runs(const FormInstance &form)
{
    return form.running && !form.running->closed;
}

void requireField(const FormInstance &form, int objectId)
{
    const FormObject &object = form.document.object(objectId);
    if (object.objectClass != "Field")
        throw HostError("\"" + form.document.path(objectId) + "\" (" + object.objectClass +
                        ") has no value");
}

// The form must have a running state: the pointer is followed without a test.
std::string shownValue(const FormInstance &form, int objectId)
{
    const RunningForm &running = *form.running;
    if (running.data->isBound(objectId))
        return running.data->value(objectId);
    return running.objects.at(objectId).value;
}

} // namespace

bool isCheckBox(const FormInstance &form, int objectId)
{
    return form.document.property(objectId, "display") == "checkBox";
}

bool isReadOnly(const FormInstance &form, int objectId)
{
    return form.document.property(objectId, "readOnly") == "true";
}

void changeValue(const std::shared_ptr<FormInstance> &form, int objectId, std::string_view value)
{
    requireField(*form, objectId);
    RunningForm &running = runningForm(form);
    std::string newValue(value);
    if (isCheckBox(*form, objectId)) {
        if (newValue != "True" && newValue != "False")
            throw HostError("check box \"" + form->document.path(objectId) +
                            "\" holds True or False, not \"" + newValue + "\"");
    }
    // Setting the value already shown ends here without an event, so a NewValue handler that sets
    // the same text again does not set itself off.
    if (shownValue(*form, objectId) == newValue)
        return;
    if (running.data->isBound(objectId)) {
        DataChange change(form);
        if (auto changed = running.data->setValue(objectId, newValue); !changed)
            throw HostError("\"" + form->document.path(objectId) + "\": " + changed.reason());
    } else {
        running.objects[objectId].value = newValue;
        notify(Change::Kind::Value, Form(form), objectId);
    }
    // Comes after the store in both branches, so that a handler reading the value gets the new
    // one.
    deliver(form, EventKind::NewValue, objectId);
}

std::string UIObject::value() const
{
    const auto &form = attached(*this);
    requireField(*form, m_id);
    if (!runs(*form))
        return form->document.property(m_id, "value");
    return shownValue(*form, m_id);
}

void UIObject::setValue(std::string_view value)
{
    const auto &form = attached(*this);
    if (!runs(*form)) {
        requireField(*form, m_id);
        form->document.setProperty(m_id, "value", std::string(value));
        return;
    }
    changeValue(form, m_id, value);
}

bool UIObject::logicalValue() const
{
    // Any text other than exactly "True", the empty one included, counts as unchecked.
    return value() == "True";
}

void UIObject::setLogicalValue(bool checked)
{
    setValue(checked ? "True" : "False");
}

Color UIObject::color() const
{
    const auto &form = attached(*this);
    if (runs(*form))
        return form->running->objects.at(m_id).color;
    // A color name that is not known reads as Transparent.
    return colorFromName(form->document.property(m_id, "color")).value_or(Color::Transparent);
}

void UIObject::setColor(Color color)
{
    const auto &form = attached(*this);
    if (!runs(*form)) {
        form->document.setProperty(m_id, "color", colorName(color));
        return;
    }
    ObjectState &state = form->running->objects[m_id];
    // The same color again is no change, so the listeners are not told.
    if (state.color == color)
        return;
    state.color = color;
    notify(Change::Kind::Color, Form(form), m_id);
}

bool UIObject::moveToRecord(const TCursor &cursor)
{
    const auto &form = attached(*this);
    RunningForm &running = runningForm(form);
    if (!running.data->isFrame(m_id))
        throw HostError("\"" + form->document.path(m_id) + "\" is not a table frame");
    // Lives until the function returns, so it spans both the move and the making of the answer.
    DataChange change(form);
    return answer(running.data->moveToRecord(m_id, cursor));
}

} // namespace host
