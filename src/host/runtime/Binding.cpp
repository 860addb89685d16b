#include "runtime/Binding.h"

#include "runtime/Modules.h"
#include "runtime/RunningForm.h"

#include "forms/FormInstance.h"
#include "forms/UIClasses.h"

#include "host/HostError.h"
#include "host/Strings.h"

#include <filesystem>
#include <map>

namespace host {

namespace {

std::string fileName(const FormInstance &form)
{
    return std::filesystem::path(form.fileName).filename().string();
}

std::string describe(const FormDocument &document, int id)
{
    return "\"" + document.path(id) + "\" (" + document.object(id).objectClass + ")";
}

// The object a binding names; -1 with the reason when it names none or more
// than one.
int boundObject(const FormDocument &document, const Binding &binding, std::string &error)
{
    if (binding.object.empty())
        return 0;
    try {
        const int id = document.find(binding.object);
        if (id < 0)
            error = "the form has no object \"" + binding.object + "\"";
        return id;
    } catch (const HostError &ambiguous) {
        error = ambiguous.what();
        return -1;
    }
}

bool bindTable(const FormInstance &form, const std::string &moduleName,
               std::vector<Binding> bindings, std::map<std::pair<int, EventKind>, Handler> &handlers,
               std::string &error)
{
    const FormDocument &document = form.document;
    const std::string where = fileName(form) + ": module \"" + moduleName + "\"";
    for (Binding &binding : bindings) {
        const std::string what = "binding of " + eventName(binding.event) + " to \"" +
                                 (binding.object.empty() ? std::string("the form") : binding.object) + "\"";
        std::string reason;
        const int id = boundObject(document, binding, reason);
        if (id < 0) {
            error = where + ": " + what + ": " + reason;
            return false;
        }
        if (!hasEvent(document.uiClass(id), binding.event)) {
            error = where + ": " + what + ": " + describe(document, id) + " has no event " +
                    eventName(binding.event);
            return false;
        }
        if (!binding.handler) {
            error = where + ": " + what + ": no handler";
            return false;
        }
        if (!handlers.emplace(std::pair{id, binding.event}, std::move(binding.handler)).second) {
            error = where + ": " + what + ": " + describe(document, id) + " is bound twice to " +
                    eventName(binding.event);
            return false;
        }
    }
    return true;
}

// A method named after one of the object's events must have its handler.
bool everyEventMethodBound(const FormInstance &form, const std::string &moduleName,
                           const std::map<std::pair<int, EventKind>, Handler> &handlers,
                           std::string &error)
{
    const FormDocument &document = form.document;
    for (int id : document.walk()) {
        for (EventKind kind : document.uiClass(id).events) {
            if (document.method(id, eventName(kind)) && !handlers.contains({id, kind})) {
                error = fileName(form) + ": " + describe(document, id) + " has a method " +
                        eventName(kind) + " that module \"" + moduleName + "\" does not bind";
                return false;
            }
        }
    }
    return true;
}

} // namespace

bool bindModule(const std::shared_ptr<FormInstance> &form, std::string &error)
{
    const std::string moduleName = form->document.module;
    if (moduleName.empty())
        return true;
    const ModuleFactory *factory = findModule(moduleName);
    if (!factory) {
        error = fileName(*form) + ": module \"" + moduleName + "\" is not registered";
        return false;
    }
    std::unique_ptr<Module> module;
    std::map<std::pair<int, EventKind>, Handler> handlers;
    try {
        module = (*factory)(Form(form));
        if (!module) {
            error = fileName(*form) + ": module \"" + moduleName + "\" made nothing";
            return false;
        }
        if (!bindTable(*form, moduleName, module->bindings(), handlers, error) ||
            !everyEventMethodBound(*form, moduleName, handlers, error))
            return false;
    } catch (const std::exception &failure) {
        error = fileName(*form) + ": module \"" + moduleName + "\": " + failure.what();
        return false;
    }
    form->running->module = std::move(module);
    form->running->handlers = std::move(handlers);
    return true;
}

} // namespace host
