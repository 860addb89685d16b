/*
 * Connects the objects of a form to the handlers of the module that the form names. bindModule
 * finds the module's factory and makes the module, bindTable turns its bindings into a map keyed
 * by object id and event, and everyEventMethodBound compares that map with the methods in the
 * document. Both checks work on local variables, which move into form->running once they have
 * passed, so the form must have its running state by then. Failures come back as text that names
 * the form's file and the module.
 */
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

// The object a binding names, or why it names none or more than one.
Result<int> boundObject(const FormDocument &document, const Binding &binding)
{
    // A binding without an object name means the form itself, which is object 0, so 0 is a valid
    // result here and not a failure.
    if (binding.object.empty())
        return 0;
    try {
        const int id = document.find(binding.object);
        if (id < 0)
            return Failure("the form has no object \"" + binding.object + "\"");
        return id;
    } catch (const HostError &ambiguous) {
        // Turned into a Failure so that bindTable can put the file, the module and the binding in
        // front of the reason.
        return Failure(ambiguous.what());
    }
}

// Fills handlers as it goes, so after a failure the map still holds the bindings before the bad
// one; the caller must then drop it.
Result<> bindTable(const FormInstance &form, const std::string &moduleName, std::vector<Binding> bindings,
                   std::map<std::pair<int, EventKind>, Handler> &handlers)
{
    const FormDocument &document = form.document;
    const std::string where = fileName(form) + ": module \"" + moduleName + "\"";
    for (Binding &binding : bindings) {
        const std::string what = "binding of " + eventName(binding.event) + " to \"" +
                                 (binding.object.empty() ? std::string("the form") : binding.object) + "\"";
        const Result<int> object = boundObject(document, binding);
        if (!object)
            return Failure(where + ": " + what + ": " + object.reason());
        const int id = *object;
        if (!hasEvent(document.uiClass(id), binding.event))
            return Failure(where + ": " + what + ": " + describe(document, id) + " has no event " +
                           eventName(binding.event));
        if (!binding.handler)
            return Failure(where + ": " + what + ": no handler");
        // emplace keeps an entry that is already there and gives false in second, so a repeated
        // pair of object and event is refused instead of replacing the first handler.
        if (!handlers.emplace(std::pair{id, binding.event}, std::move(binding.handler)).second)
            return Failure(where + ": " + what + ": " + describe(document, id) + " is bound twice to " +
                           eventName(binding.event));
    }
    return {};
}

// A method named after one of the object's events must have its handler.
Result<> everyEventMethodBound(const FormInstance &form, const std::string &moduleName,
                               const std::map<std::pair<int, EventKind>, Handler> &handlers)
{
    const FormDocument &document = form.document;
    for (int id : document.walk()) {
        for (EventKind kind : document.uiClass(id).events) {
            if (document.method(id, eventName(kind)) && !handlers.contains({id, kind}))
                return Failure(fileName(form) + ": " + describe(document, id) + " has a method " +
                               eventName(kind) + " that module \"" + moduleName + "\" does not bind");
        }
    }
    return {};
}

} // namespace

Result<> bindModule(const std::shared_ptr<FormInstance> &form)
{
    const std::string moduleName = form->document.module;
    // A form that names no module is valid: it succeeds with nothing bound.
    if (moduleName.empty())
        return {};
    const ModuleFactory *factory = findModule(moduleName);
    if (!factory)
        return Failure(fileName(*form) + ": module \"" + moduleName + "\" is not registered");
    std::unique_ptr<Module> module;
    // Declared after module, so a return on failure destroys the handlers while the module still
    // exists.
    std::map<std::pair<int, EventKind>, Handler> handlers;
    try {
        module = (*factory)(Form(form));
        if (!module)
            return Failure(fileName(*form) + ": module \"" + moduleName + "\" made nothing");
        if (auto bound = bindTable(*form, moduleName, module->bindings(), handlers); !bound)
            return bound;
        if (auto bound = everyEventMethodBound(*form, moduleName, handlers); !bound)
            return bound;
    } catch (const std::exception &failure) {
        return Failure(fileName(*form) + ": module \"" + moduleName + "\": " + failure.what());
    }
    form->running->module = std::move(module);
    form->running->handlers = std::move(handlers);
    return {};
}

} // namespace host
