#pragma once

#include "host/frontend/Session.h"

namespace host {

// Tells the front ends' listeners of a change; byHandler is set here from
// whether a handler's code is running.
void notify(Change change);
void notify(Change::Kind kind, const Form &form = Form(), int objectId = -1);

int addListener(Session::Listener listener);
void removeListener(int id);

} // namespace host
