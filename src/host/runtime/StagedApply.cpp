#include "runtime/ActionScope.h"
#include "runtime/Staging.h"

#include "core/Progress.h"
#include "core/Stop.h"

#include "host/Forms.h"
#include "host/frontend/Preview.h"

namespace host {

namespace {

// The progress of the run that Apply is: the status line shows each save.
class ApplyProgress {
public:
    ApplyProgress() { beginProgress(); }
    ~ApplyProgress() { endProgress(); }
    ApplyProgress(const ApplyProgress &) = delete;
    ApplyProgress &operator=(const ApplyProgress &) = delete;
};

void applyOne(const std::string &path)
{
    const StagedFile *staged = StagedFiles::instance().find(path);
    if (!staged)
        return;
    // A copy: the save takes the form out of the staging.
    const StagedForm form = staged->form;
    recordFormSeen(form.form, form.path);
    // The staged content, loaded and saved as any form is: the save refuses
    // a file that changed on disk since it was staged over, as a lost update.
    Form frm;
    if (frm.load(form.path)) {
        frm.save();
        frm.close();
    }
}

} // namespace

const ActionRecord &applyStaged(const std::vector<std::string> &paths)
{
    {
        const ActionScope scope("apply staged changes");
        const StagingBypass bypass;
        const ApplyProgress progress;
        try {
            for (const std::string &path : paths)
                applyOne(path);
        } catch (const ActionStopped &) {
            ActionScope::markStopped();
        }
    }
    return lastAction();
}

} // namespace host
