#pragma once

#include "host/frontend/FormDocument.h"

#include "core/FileIdentity.h"

#include <memory>
#include <string>

namespace host {

// The state of a running form; the runtime defines it.
struct RunningForm;

// One form the host holds, shared by every Form and UIObject handle on it:
// a design opened with load, or a running form (then `running` is set).
class FormInstance {
public:
    FormInstance(FormDocument document, std::string fileName)
        : document(std::move(document)), fileName(std::move(fileName))
    {
    }

    FormDocument document;
    // The form file it was read from, as a path.
    std::string fileName;
    // The file as it was when the form was read: a save replaces it only
    // while it is still that file.
    FileIdentity loadedFile;
    // The name it was loaded under (":APP1:ORDERS.FSL"); the path when none.
    std::string loadedAs;
    // Null for a design. A shared_ptr so that this header needs no
    // definition of RunningForm (its deleter travels with the pointer).
    std::shared_ptr<RunningForm> running;
    // Set when the form closes (by Form::close, or by the runtime when it
    // closes a running form some other way): every handle on the form is
    // then unassigned.
    bool closed = false;
};

} // namespace host
