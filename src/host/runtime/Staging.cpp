/*
 * Decides whether a save goes to the staging instead of the disk, and keeps the staged entries,
 * the recorded outcomes and the listeners in step. The preview switch, the bypass count and the
 * listeners live in one static state, while the staged content lives in the StagedFiles instance.
 * A stageSave adds, updates or drops an entry, and listeners are told after the entries have
 * changed.
 */
#include "runtime/Staging.h"

#include "forms/FormFile.h"
#include "forms/FormFileName.h"
#include "forms/FormInstance.h"
#include "runtime/ActionScope.h"

#include "core/ContentHash.h"
#include "core/FileBytes.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <map>

namespace host {

namespace {

struct Preview {
    bool on = false;
    // A count and not a flag, so that with nested bypasses the end of the inner one does not end
    // the outer one.
    int bypasses = 0;
    std::map<int, PreviewListener> listeners;
    int nextListener = 1;
};

Preview &preview()
{
    static Preview state;
    return state;
}

StagedFiles &staged()
{
    return StagedFiles::instance();
}

// As the loop runs over a copy, a listener removed during a round is still called in that round,
// and one added is first told in the next.
void tellListeners()
{
    // A listener may remove itself (or another) while being told.
    const auto listeners = preview().listeners;
    for (const auto &[id, listener] : listeners)
        listener();
}

} // namespace

bool savesAreStaged()
{
    return preview().on && preview().bypasses == 0 && runningAction();
}

Result<> stageSave(const FormInstance &form, std::string bytes)
{
    const StagedFile *known = staged().find(form.fileName);
    StagedFile first;
    if (!known) {
        // Staged over the file as the form was read from it (Apply refuses
        // it when the file has changed since), or, for a form that has no
        // record of it, as the file is now.
        first.identity = form.loadedFile;
        if (!first.identity.isKnown()) {
            struct stat status {};
            if (::stat(form.fileName.c_str(), &status) != 0)
                return Failure(form.fileName + ": cannot be read: " + std::strerror(errno));
            first.identity = fileIdentity(status);
            first.identity.hash = contentHash(fileBytes(form.fileName));
        }
        first.form.form = form.loadedAs;
        first.form.path = form.fileName;
        first.form.oldHash = first.identity.hash;
    }
    // For a form staged before, the base stays the hash taken when it was first staged, so each
    // later save is measured against that content and not against the previous staged one.
    const std::string oldHash = known ? known->form.oldHash : first.form.oldHash;
    const std::string newHash = contentHash(bytes);
    // With base hash A and staged hash B, a save that brings the content back to A lands here and
    // the entry goes away.
    if (newHash == oldHash) {
        recordFormOutcome(form.loadedAs, form.fileName, FormOutcome::Unchanged, FormStep::Save, {},
                          oldHash, newHash);
        // A form that was not staged had nothing to drop, so its unchanged save tells nobody.
        if (staged().erase(form.fileName))
            tellListeners();
        return {};
    }
    StagedFile &entry = staged().insert(form.fileName, std::move(first));
    entry.bytes = std::move(bytes);
    entry.form.newHash = newHash;
    recordFormOutcome(form.loadedAs, form.fileName, FormOutcome::Staged, FormStep::Save, {},
                      oldHash, newHash);
    tellListeners();
    return {};
}

void unstage(const std::string &path)
{
    if (staged().erase(path))
        tellListeners();
}

std::string changedOnDisk(const std::string &path)
{
    return path + ": changed on disk since it was loaded";
}

StagingBypass::StagingBypass()
{
    ++preview().bypasses;
}

StagingBypass::~StagingBypass()
{
    --preview().bypasses;
}

void setPreview(bool on)
{
    if (preview().on == on)
        return;
    preview().on = on;
    tellListeners();
}

bool isPreviewOn()
{
    return preview().on;
}

std::vector<StagedForm> stagedForms()
{
    std::vector<StagedForm> forms;
    for (const StagedFile *file : staged().inOrder())
        forms.push_back(file->form);
    return forms;
}

std::size_t stagedCount()
{
    return staged().size();
}

std::string stagedPathOf(std::string_view form)
{
    FormFile file;
    // The empty check comes first and spares opening the form when there is nothing to find.
    if (staged().empty() || !openFormFile(form, file))
        return {};
    const StagedFile *found = staged().find(file.path());
    return found ? found->form.path : std::string();
}

void discardStaged()
{
    if (staged().empty())
        return;
    staged().clear();
    tellListeners();
}

int addPreviewListener(PreviewListener listener)
{
    Preview &state = preview();
    // The number is used before it is raised: the first listener gets 1, the next 2. Numbers are
    // not given out again, so an old id cannot remove a later listener.
    state.listeners.emplace(state.nextListener, std::move(listener));
    return state.nextListener++;
}

void removePreviewListener(int id)
{
    preview().listeners.erase(id);
}

} // namespace host
