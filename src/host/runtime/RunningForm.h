#pragma once

#include "host/frontend/Result.h"

#include "host/Events.h"
#include "host/Forms.h"
#include "host/Menus.h"
#include "host/frontend/WindowGeometry.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host {

class FormData;

// The run-time state of one object of a running form. Fields bound to a
// table keep their value in the form's data model instead.
struct ObjectState {
    std::string value;
    Color color = Color::Transparent;
};

// What the host keeps of a form that runs (FormInstance::running). The
// instance's document stays the design; everything that changes while the
// form runs lives here.
struct RunningForm {
    RunningForm();
    ~RunningForm();
    RunningForm(const RunningForm &) = delete;
    RunningForm &operator=(const RunningForm &) = delete;

    std::string openedAs;     // the name given to Form::open
    bool opened = false;      // its open event let it open
    bool shown = false;
    bool closing = false;     // its close has begun
    bool closed = false;      // closed; torn down when no event of it is delivered
    int page = 1;
    WindowGeometry geometry;
    int focusObject = -1;     // the object the user is in; -1 for the form
    std::map<int, ObjectState> objects;
    // The form's own menu bar (Menu::show); none: the host's menu bar.
    std::optional<std::vector<MenuItem>> menuBar;
    std::unique_ptr<Module> module;
    std::map<std::pair<int, EventKind>, Handler> handlers;
    std::unique_ptr<FormData> data;
    int dispatchDepth = 0;    // events of this form being delivered
};

// Form::close of a form that runs: the close event is delivered, a pending
// record is posted and the form leaves the desktop. A handler may close its
// own form while its event is being delivered; the module lives until that
// delivery has ended.
Result<> closeRunningForm(const std::shared_ptr<FormInstance> &form);

} // namespace host
