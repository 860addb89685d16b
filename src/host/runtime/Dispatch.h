#pragma once

#include "host/Events.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace host {

class FormInstance;

// The form whose handler is running, the innermost when handlers nest;
// nullptr while no handler runs. Menu::show and removeMenu act on it.
FormInstance *codeForm();

// Shows a failure that no handler caught as the host's error dialog.
void showHostError(std::string_view reason);

// Runs host code on the form's behalf (a default action, posting a record):
// a host error it raises is shown as a host error dialog and ends it.
void runGuarded(const std::function<void()> &code);

// Delivers one event of a running form. The order, for a target that is an
// object of the form:
//   1. the form's own handler of that event, as a prefilter (isPreFilter()
//      true);
//   2. the target's handler;
//   3. the host's default action, unless a handler disabled it
//      (disableDefault) or has run it already (doDefault).
// For the form as the target, only steps 2 and 3. A host error that a
// handler does not catch ends that handler and is shown as a host error
// dialog; the delivery goes on. When a handler closes the form, the steps
// left are skipped; the form's module lives until the delivery has ended.
// Returns true when the default action ran.
bool deliver(const std::shared_ptr<FormInstance> &form, EventKind kind, int targetId,
             const std::function<void()> &defaultAction = {}, std::string menuChoice = {});

// Ends what is left of a closed form once no event of it is being delivered.
void finishClose(const std::shared_ptr<FormInstance> &form);

} // namespace host
