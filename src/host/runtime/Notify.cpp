/*
 * Keeps the listeners in one process-wide map and hands each change to them in the order of their
 * ids, which count up from 1 and are not given out again.
 */
#include "runtime/Notify.h"

#include "runtime/Dispatch.h"

#include <map>

namespace host {

namespace {

struct Listeners {
    std::map<int, Session::Listener> byId;
    int nextId = 1;
};

Listeners &listeners()
{
    static Listeners all;
    return all;
}

} // namespace

void notify(Change change)
{
    change.byHandler = codeForm() != nullptr;
    // A listener may subscribe or unsubscribe while being told.
    const auto current = listeners().byId;
    // A listener removed during this loop still hears of this change; one added hears from the
    // next.
    for (const auto &[id, listener] : current)
        listener(change);
}

void notify(Change::Kind kind, const Form &form, int objectId)
{
    notify(Change{kind, form, objectId});
}

int addListener(Session::Listener listener)
{
    const int id = listeners().nextId++;
    listeners().byId.emplace(id, std::move(listener));
    return id;
}

void removeListener(int id)
{
    listeners().byId.erase(id);
}

} // namespace host
