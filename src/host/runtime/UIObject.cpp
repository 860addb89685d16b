/*
 * Gives handles to single objects of an open form, through which names and methods are read and
 * changed. A handle shares ownership of the form instance and holds an object id, and the calls
 * that need the document get it through attachedDocument, which throws for a handle that is not
 * assigned. Attaching reports failure as an answer, while the other calls raise a host error.
 * Lookups and renames on a form that is not running are also recorded for the action.
 */
#include "forms/FormInstance.h"
#include "forms/JsonText.h"
#include "runtime/ActionScope.h"

#include "core/Answer.h"

#include "host/Forms.h"
#include "host/HostError.h"

namespace host {

namespace {

FormDocument &attachedDocument(const UIObject &object)
{
    if (!object.isAssigned())
        throw HostError("the object handle is not attached to an object of an open form");
    return object.form()->document;
}

} // namespace

UIObject::UIObject() = default;
UIObject::UIObject(std::shared_ptr<FormInstance> form, int objectId) : m_form(std::move(form)), m_id(objectId) {}

bool UIObject::attach(const Form &form, std::string_view name)
{
    // Let go of first, so that a failed attach leaves the handle unassigned and not on its former
    // object.
    m_form.reset();
    m_id = -1;
    if (!form.isAssigned())
        return answer(Failure("the form is not open"));
    try {
        const int id = form.instance()->document.find(name);
        if (id < 0) {
            Failure missing(form.fileName() + ": no object " + inQuotes(name));
            if (!form.instance()->running)
                recordFormOutcome(form.instance()->loadedAs, form.fileName(), FormOutcome::PassedOver,
                                  FormStep::Change, missing.reason());
            return answer(std::move(missing));
        }
        m_form = form.instance();
        m_id = id;
        return true;
    } catch (const HostError &e) {
        return answer(Failure(e.what()));
    }
}

bool UIObject::isAssigned() const
{
    // Holding the pointer keeps the instance alive but not open, so the closed flag and the id are
    // checked on each use.
    return m_form && !m_form->closed && m_form->document.contains(m_id);
}

UIObject UIObject::object(std::string_view nameOrPath) const
{
    // The search starts from this object's id, and the handle returned shares the same form.
    const int id = attachedDocument(*this).find(nameOrPath, m_id);
    if (id < 0)
        throw HostError(path() + ": no object " + inQuotes(nameOrPath) + " inside");
    return UIObject(m_form, id);
}

std::string UIObject::name() const
{
    return attachedDocument(*this).object(m_id).name;
}

void UIObject::setName(std::string_view newName)
{
    try {
        FormDocument &document = attachedDocument(*this);
        // The old path and name are taken before the rename, because afterwards the document gives
        // only the new ones.
        const std::string oldPath = document.path(m_id);
        const std::string oldName = document.object(m_id).name;
        document.rename(m_id, newName);
        if (!m_form->running && oldName != newName)
            recordRename(m_form->loadedAs, oldPath, oldName, newName);
    } catch (const HostError &refused) {
        // The pointer is tested because the error may come from a handle that was never attached,
        // which has no form to record against. The error is then passed on, so the caller learns
        // of the refusal too.
        if (m_form && !m_form->running)
            recordFormOutcome(m_form->loadedAs, m_form->fileName, FormOutcome::Refused,
                              FormStep::Change, refused.what());
        throw;
    }
}

std::string UIObject::objectClass() const
{
    return attachedDocument(*this).object(m_id).objectClass;
}

std::string UIObject::path() const
{
    return attachedDocument(*this).path(m_id);
}

std::string UIObject::methodGet(std::string_view method) const
{
    const Method *found = attachedDocument(*this).method(m_id, method);
    // A method that does not exist and one with an empty source both give "".
    return found ? found->source : std::string();
}

void UIObject::methodDelete(std::string_view method)
{
    attachedDocument(*this).deleteMethod(m_id, method);
}

void UIObject::methodSet(std::string_view method, std::string_view text)
{
    attachedDocument(*this).setMethod(m_id, method, text);
}

} // namespace host
