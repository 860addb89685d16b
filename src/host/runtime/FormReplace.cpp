/*
 * Replaces a form file on disk only if it is still the file the caller loaded, journaling the old
 * content first. The order is lock, compare, write the new file, keep the old one, sync the
 * journal, sync the new file, rename, record the outcome. The lock is held until the function
 * returns, so a program waiting on the old file gets it after the rename and then finds in
 * FormLock that the path names another file.
 */
#include "runtime/FormReplace.h"

#include "runtime/FormLock.h"
#include "runtime/Journal.h"

#include "core/FileReplacement.h"
#include "core/ContentHash.h"

namespace host {

namespace {

using Outcome = FormReplaceResult::Outcome;

FormReplaceResult notDone(Outcome outcome, std::string reason)
{
    FormReplaceResult result;
    result.outcome = outcome;
    result.reason = std::move(reason);
    return result;
}

} // namespace

FormReplaceResult replaceFormFile(std::string_view form, const std::string &path,
                                  const FileIdentity &expected, std::string_view bytes)
{
    FileReplacement replacement(path);
    const std::string &target = replacement.target();
    FormLock lock;
    bool changed = false;
    // `changed` separates a file that was replaced or removed (Refused) from one that could not be
    // opened, locked or read (Failed).
    if (auto locked = lock.lock(target, changed); !locked)
        return notDone(changed ? Outcome::Refused : Outcome::Failed, locked.reason());
    // The hash also catches content that differs where sameFileAs still accepts the file.
    if (!lock.current().sameFileAs(expected) || lock.current().hash != expected.hash)
        return notDone(Outcome::Refused, target + ": changed on disk since it was loaded");

    FormReplaceResult result;
    result.oldHash = lock.current().hash;
    result.newHash = contentHash(bytes);
    const bool changes = result.oldHash != result.newHash;
    // The old file is kept while the new one is written, and both are synced
    // before the rename, the journal first (its sync may lean on the new
    // file's): an entry never lags behind its form.
    Result<> written = replacement.create();
    if (written)
        written = replacement.write(bytes);
    if (!written)
        return notDone(Outcome::Failed, written.reason());
    // With equal hashes no old file is kept and the entry is 0, yet the new file is still synced
    // and renamed into place; the outcome is then Unchanged.
    Result<int> kept = changes ? journal::keepOldFile(form, target, lock.descriptor(), lock.bytes(),
                                                      result.oldHash, result.newHash)
                               : Result<int>(0);
    if (!kept)
        return notDone(Outcome::Failed, kept.reason());
    const int entry = *kept;
    if (Result<> durable = journal::syncKept(); !durable) {
        // From here on each failure is recorded against the entry, since the old file has been
        // kept for a replace that did not happen.
        journal::recordReplace(entry, false, durable.reason());
        return notDone(Outcome::Failed, durable.reason());
    }
    if (Result<> synced = replacement.sync(); !synced) {
        journal::recordReplace(entry, false, synced.reason());
        return notDone(Outcome::Failed, synced.reason());
    }
    Result<std::string> committed = replacement.commit();
    if (!committed) {
        journal::recordReplace(entry, false, committed.reason());
        return notDone(Outcome::Failed, committed.reason());
    }
    journal::recordReplace(entry, true, {});
    result.outcome = changes ? Outcome::Replaced : Outcome::Unchanged;
    result.written = replacement.written();
    // The caller gets the new file's identity complete with its hash, the form in which `expected`
    // is compared above.
    result.written.hash = result.newHash;
    result.reason = *committed;
    return result;
}

} // namespace host
