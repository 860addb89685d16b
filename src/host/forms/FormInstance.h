#pragma once

#include <functional>
#include <memory>
#include <string>

#include "forms/FormDocument.h"

namespace host {

// The state of a running form; the runtime defines it.
struct RunningForm;

// One form the host holds, shared by every Form and UIObject handle on it:
// a design opened with load, or a running form (then `running` is set).
struct FormInstance {
    FormInstance(FormDocument document, std::string fileName)
        : document(std::move(document)), fileName(std::move(fileName))
    {
    }

    FormDocument document;
    // The form file it was read from, as a path.
    std::string fileName;
    // Null for a design. A shared_ptr so that this header needs no
    // definition of RunningForm (its deleter travels with the pointer).
    std::shared_ptr<RunningForm> running;
    // Set by close; every handle on the form is then unassigned.
    bool closed = false;
};

// Closes a running form the runtime's way (its close event, its window).
// Answers true when the form closed. Form::close calls it for a running form
// and marks the instance closed when it answers true.
using RunningFormCloser = std::function<bool(FormInstance &)>;
void setRunningFormCloser(RunningFormCloser closer);

} // namespace host
