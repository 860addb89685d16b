#pragma once

#include "host/frontend/Result.h"

#include <memory>
#include <string>

namespace host {

class FormInstance;

// Makes the module that the form names and binds its table of handlers to
// the form's objects. Checked both ways: every binding must name one object
// of the form whose class has the event, once; every method of the form
// named after an event of its object's class must have a binding. On
// failure nothing is bound.
Result<> bindModule(const std::shared_ptr<FormInstance> &form);

} // namespace host
