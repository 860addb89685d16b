#include "runtime/FormData.h"
#include "runtime/RunningForm.h"

#include "forms/FormInstance.h"

#include "core/Answer.h"

#include "host/HostError.h"
#include "host/Tables.h"

namespace host {

// A table frame's table and record are known only to its running form, so
// the cursor's attach lives with the running forms.
bool TCursor::attach(const UIObject &tableFrame)
{
    const auto &form = tableFrame.form();
    if (!tableFrame.isAssigned() || !form->running || form->running->closed)
        return answer(Failure("attach: not a table frame of an open form"));
    std::string table;
    long recNo = 0;
    if (!form->running->data->frameRecord(tableFrame.id(), table, recNo))
        return answer(Failure("\"" + form->document.path(tableFrame.id()) + "\" is not a table frame"));
    if (!open(table))
        return false;
    return recNo <= 0 || moveToRecNo(recNo);
}

} // namespace host
