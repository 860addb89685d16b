/*
 * Answers requests about running forms from code that does not know the runtime, through two
 * functions registered in installRuntimeHooks.
 */
#include "runtime/Hooks.h"

#include "runtime/FormData.h"
#include "runtime/RunningForm.h"

#include "forms/FormInstance.h"
#include "tables/TableFrameHook.h"

#include "host/HostError.h"

namespace host {

namespace {

// Gives the table and record number of a frame. On nullopt the reason is in the last error.
std::optional<tables::TableFramePosition> framePosition(const UIObject &tableFrame)
{
    const auto &form = tableFrame.form();
    // The object must be assigned before its form is looked into.
    if (!tableFrame.isAssigned() || !form->running || form->running->closed) {
        setLastError("not a table frame of an open form");
        return std::nullopt;
    }
    tables::TableFramePosition position;
    if (!form->running->data->frameRecord(tableFrame.id(), position.table, position.recNo)) {
        setLastError("\"" + form->document.path(tableFrame.id()) + "\" is not a table frame");
        return std::nullopt;
    }
    return position;
}

} // namespace

void installRuntimeHooks()
{
    setRunningFormCloser(closeRunningForm);
    tables::setTableFrameHook(framePosition);
}

} // namespace host
