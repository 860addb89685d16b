/*
 * Copies the rows that the active form's table frames display into manifest requests, going from
 * Session's active form to its running data and then frame by frame. Without a running form the
 * list is empty.
 */
#include "runtime/RunOrigin.h"

#include "runtime/FormData.h"
#include "runtime/RunningForm.h"
#include "host/frontend/Session.h"

#include "forms/FormInstance.h"

namespace host {

std::vector<ManifestRequest> requestRowsShown()
{
    std::vector<ManifestRequest> requests;
    const Session &session = Session::instance();
    const Form active = session.activeForm();
    const std::shared_ptr<FormInstance> form = active.instance();
    if (!form || !form->running || !form->running->data)
        return requests;
    for (int frameId : form->running->data->frames()) {
        // Frames on other pages are left out, as the user does not see them.
        if (form->document.pageOf(frameId) != form->running->page)
            continue;
        const FrameView frame = session.frame(active, frameId);
        ManifestRequest request;
        request.table = frame.table;
        request.fields = frame.fields;
        for (const FrameRow &row : frame.rows)
            request.rows.push_back(row.values);
        requests.push_back(std::move(request));
    }
    return requests;
}

} // namespace host
