/*
 * Names the event kinds and runs an event's default action at most once. Binding compares these
 * names with the names of a form's methods, so a changed spelling changes which methods must be
 * bound.
 */
#include "host/Events.h"

namespace host {

std::string eventName(EventKind kind)
{
    switch (kind) {
    case EventKind::Open: return "open";
    case EventKind::Arrive: return "arrive";
    case EventKind::SetFocus: return "setFocus";
    case EventKind::MenuAction: return "menuAction";
    case EventKind::Depart: return "depart";
    case EventKind::Close: return "close";
    case EventKind::NewValue: return "newValue";
    case EventKind::PushButton: return "pushButton";
    }
    return "event";
}

Event::Event(EventKind kind, UIObject target, bool preFilter, std::string menuChoice)
    : m_kind(kind), m_target(std::move(target)), m_preFilter(preFilter),
      m_menuChoice(std::move(menuChoice))
{
}

void Event::doDefault()
{
    if (m_defaultDone)
        return;
    // Set first, so a second doDefault from within the action returns at once.
    m_defaultDone = true;
    if (m_defaultAction)
        m_defaultAction();
}

} // namespace host
