#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/Forms.h"

namespace host {

// The events the host delivers to the handlers of a form's module.
enum class EventKind { Open, Arrive, SetFocus, MenuAction, Depart, Close, NewValue, PushButton };
std::string eventName(EventKind kind);

// Dispatch order: the form's handler for the event kind receives the event
// first as a prefilter (isPreFilter() true), then the target's own handler,
// then the host's default handling unless a handler called disableDefault.
// The default of the form's open opens its objects (each object's open) and
// lets the form open; the default of its close closes its objects. A host
// error that a handler does not catch ends that handler and is shown as a
// host error dialog ("Host Error"); the host goes on.
class Event {
public:
    Event(EventKind kind, UIObject target, bool preFilter, std::string menuChoice = {});

    EventKind kind() const { return m_kind; }
    bool isPreFilter() const { return m_preFilter; }
    UIObject target() const { return m_target; }
    // The chosen menu item's text as it was added ("&Quit").
    std::string menuChoice() const { return m_menuChoice; }

    // Stops the host's own handling (in open: the form does not open; its
    // close still runs).
    void disableDefault() { m_defaultDisabled = true; }
    // Runs the host's default handling at once.
    void doDefault();
    bool isDefaultDisabled() const { return m_defaultDisabled; }
    bool isDefaultDone() const { return m_defaultDone; }

    // Set by the host for doDefault.
    void setDefaultAction(std::function<void()> action) { m_defaultAction = std::move(action); }

private:
    EventKind m_kind;
    UIObject m_target;
    bool m_preFilter;
    std::string m_menuChoice;
    bool m_defaultDisabled = false;
    bool m_defaultDone = false;
    std::function<void()> m_defaultAction;
};

using Handler = std::function<void(Event &)>;

// One row of a module's binding table: the object (by name or path; "" for
// the form itself), the event, the handler. The host checks the table
// against the form when it opens it, both ways: an object the form lacks, an
// ambiguous name, an event the object's class does not have, an object bound
// twice to one event, or a method of the form named after one of its
// object's events that no binding serves fails the opening, with the reason
// in lastError().
struct Binding {
    std::string object;
    EventKind event;
    Handler handler;
};

// The C++ code of a form. The host makes one module per running form, after
// the form's objects exist and before its open event.
class Module {
public:
    virtual ~Module() = default;
    virtual std::vector<Binding> bindings() = 0;
};

using ModuleFactory = std::function<std::unique_ptr<Module>(Form self)>;

// Makes a module known under the name that form files give ("module").
void registerModule(std::string name, ModuleFactory factory);

} // namespace host
