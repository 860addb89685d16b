/*
 * Reverses a recorded run by putting the old file of each of its forms back from the run's folder.
 * undoRun and redoRun both end in reverse(), which checks the id, locks the run, looks it up in
 * the history, has check() compare the kept and the present files, and only then lets putBack()
 * write under an ActionScope. A redo needs no algorithm of its own: an undo is itself a run, so
 * reversing it restores what it replaced. Problems met on the way gather in the RunChange that the
 * caller gets.
 */
#include "runtime/ActionScope.h"
#include "runtime/FormReplace.h"
#include "runtime/Journal.h"
#include "runtime/RunFolders.h"
#include "runtime/RunHistory.h"

#include "core/ContentHash.h"
#include "core/FileIdentity.h"
#include "core/Progress.h"
#include "core/Stop.h"

#include "host/frontend/Result.h"
#include "host/frontend/Runs.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {

// A form to put back, as the checks found it.
struct PutBack {
    // Points into the manifest that reverse() reaches through its RunHistory, so the history has
    // to outlive the list.
    const ManifestForm *form = nullptr;
    FileIdentity found;
};

struct FileRead {
    FileIdentity identity;
    std::string bytes;
};

// The file's identity and bytes; the errno's text when it cannot be read.
Result<FileRead> readFile(const std::string &path)
{
    // O_NONBLOCK keeps the open from waiting when the path is a FIFO without a writer; the S_ISREG
    // test below then turns it away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return Failure(std::strerror(errno));
    FileRead file;
    struct stat status {};
    bool read = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    if (read) {
        file.identity = fileIdentity(status);
        file.bytes.resize(std::size_t(status.st_size));
        std::size_t filled = 0;
        // pread may give fewer bytes than asked for, so the loop goes on from `filled`. EINTR
        // tries again; an end of file before the size that fstat gave ends the loop as a failure.
        while (read && filled < file.bytes.size()) {
            const ssize_t got =
                ::pread(fd, file.bytes.data() + filled, file.bytes.size() - filled, off_t(filled));
            read = got > 0 || (got < 0 && errno == EINTR);
            filled += got > 0 ? std::size_t(got) : 0;
        }
    }
    const std::string why = read ? std::string() : errno ? std::strerror(errno) : "not a regular file";
    ::close(fd);
    if (!read)
        return Failure(why);
    // Hashed from the very bytes returned, so that hash and content belong together even if the
    // path names another file by now.
    file.identity.hash = contentHash(file.bytes);
    return file;
}

// Held while a run is undone: its folder is not pruned meanwhile.
class RunInUse {
public:
    explicit RunInUse(const std::string &id)
        : m_fd(::open((runFolder(id) + "/manifest.jsonl").c_str(), O_RDONLY | O_CLOEXEC))
    {
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_SH);
    }
    ~RunInUse()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RunInUse(const RunInUse &) = delete;
    RunInUse &operator=(const RunInUse &) = delete;

private:
    int m_fd;
};

// The checks before anything is written: every form holds what the run
// left in it (or its old content already), every kept file its old bytes.
std::vector<PutBack> check(const RunManifest &manifest, RunChange &change)
{
    std::vector<PutBack> toPutBack;
    const std::string folder = runFolder(manifest.id);
    // A problem does not end the loop, so one attempt names all the forms that stand in the way.
    for (const ManifestForm &form : manifest.forms) {
        const Result<FileRead> kept = readFile(folder + "/" + form.kept);
        if (!kept) {
            change.problems.push_back(form.form + ": its old copy is gone (" + folder + "/" +
                                      form.kept + ": " + kept.reason() + ")");
            continue;
        }
        if (kept->identity.hash != form.oldHash) {
            change.problems.push_back(form.form + ": its old copy " + folder + "/" + form.kept +
                                      " no longer holds the old content");
            continue;
        }
        const Result<FileRead> found = readFile(form.path);
        if (!found) {
            change.problems.push_back(form.form + ": " +
                                      (errno == ENOENT ? "deleted since the run (" + form.path + ")"
                                                       : form.path + ": " + found.reason()));
            continue;
        }
        // The old content is tested first, so a form that a save gave its former bytes counts as
        // already back and is not written. Example: a run took a form from A to B and then to C.
        // Found with A it is already back, with B or C it is put back, with D it is a problem.
        if (found->identity.hash == form.oldHash)
            ++change.formsAlreadyBack;
        else if (form.isContentOfRun(found->identity.hash))
            toPutBack.push_back({&form, found->identity});
        else
            change.problems.push_back(form.form + ": changed since the run (" + form.path + ")");
    }
    return toPutBack;
}

// Replaces the forms one at a time. A failed form does not end the loop, so some may be put back
// and others not when it returns; each failure goes both to the journal and to change.problems.
void putBack(const std::vector<PutBack> &forms, const std::string &folder, RunChange &change)
{
    beginProgress();
    try {
        for (const PutBack &item : forms) {
            const ManifestForm &form = *item.form;
            reportProgress("Putting back ", form.form);
            // Read again because check() passed on no kept bytes, only the identity of the present
            // file, and the copy may have changed since.
            const Result<FileRead> kept = readFile(folder + "/" + form.kept);
            if (!kept || kept->identity.hash != form.oldHash) {
                const std::string reason = form.path + ": its old copy changed during the undo";
                recordFormOutcome(form.form, form.path, FormOutcome::Failed, FormStep::Save, reason);
                change.problems.push_back(form.form + ": " + reason);
                continue;
            }
            // item.found is the identity that check() approved, not a fresh one.
            const FormReplaceResult result = replaceFormFile(form.form, form.path, item.found, kept->bytes);
            using Outcome = FormReplaceResult::Outcome;
            if (result.outcome == Outcome::Replaced || result.outcome == Outcome::Unchanged) {
                recordFormOutcome(form.form, form.path, FormOutcome::Saved, FormStep::Save, {},
                                  result.oldHash, result.newHash);
                ++change.formsPutBack;
            } else {
                recordFormOutcome(form.form, form.path,
                                  result.outcome == Outcome::Refused ? FormOutcome::Refused
                                                                     : FormOutcome::Failed,
                                  FormStep::Save, result.reason);
                change.problems.push_back(form.form + ": " + result.reason);
            }
        }
    } catch (const ActionStopped &) {
        // Forms replaced before the stop stay replaced. The added problem makes reverse() report
        // the action as not complete, and a repeated one counts those forms as already back.
        ActionScope::markStopped();
        change.problems.push_back("stopped by the user");
    }
    endProgress();
}

enum class Direction { Undo, Redo };

RunChange reverse(const std::string &id, Direction direction)
{
    RunChange change;
    change.run = id;
    const char *verb = direction == Direction::Undo ? "undo" : "redo";
    // The id becomes part of a path in RunInUse and runFolder, so it is checked before either uses
    // it.
    if (auto known = checkRunId(id); !known) {
        change.message = known.reason();
        return change;
    }
    // Taken before the history is read and held until the return, so that it covers the checks as
    // well as the writes.
    const RunInUse inUse(id);
    const RunHistory history = RunHistory::read();
    const RunHistory::Run *run = history.find(id);
    if (!run || !run->summary.problem.empty()) {
        change.message = "run " + id + ": " + (run ? run->summary.problem : "cannot be read");
        return change;
    }
    if (direction == Direction::Undo && run->summary.isUndo()) {
        change.message = "run " + id + " is an undo: corvane redo reverses it";
        return change;
    }
    if (direction == Direction::Redo && !run->summary.isUndo()) {
        change.message = "run " + id + " is not an undo: only an undo can be redone";
        return change;
    }
    if (direction == Direction::Redo && (!run->manifest.completed() || run->summary.redone)) {
        change.message = "undo " + id + (run->summary.redone ? " is redone already" : " did not finish: corvane undo completes it");
        return change;
    }
    // Nothing has been written up to here: a problem with a single form refuses the whole
    // reversal.
    const std::vector<PutBack> forms = check(run->manifest, change);
    if (!change.problems.empty()) {
        change.message = std::string("nothing changed: ") + std::to_string(change.problems.size()) +
                         (change.problems.size() == 1 ? " form stands" : " forms stand") +
                         " in the way of the " + verb + " of " + id;
        return change;
    }
    // This return comes before the ActionScope, so it marks nothing in the journal and fills in no
    // newRun.
    if (forms.empty()) {
        change.ok = true;
        change.message = std::string("nothing left to do: every form of ") + id +
                         (direction == Direction::Undo ? " holds its old content"
                                                       : " holds the content its run gave it");
        return change;
    }
    {
        // The mark comes before putBack() saves the first form: the id of the run undone or redone
        // belongs in the manifest's first line, which is never rewritten.
        const ActionScope scope(std::string(verb) + " " + id);
        if (direction == Direction::Undo)
            journal::markUndo(id);
        else
            journal::markRedo(id);
        putBack(forms, runFolder(id), change);
        change.newRun = journal::currentRunId();
    }
    change.ok = change.problems.empty();
    const std::string what = direction == Direction::Undo ? "undid " : "redid ";
    // Example: an undo of five forms that was stopped after two is repeated; the second one
    // reports 3 forms put back (2 already were).
    change.message = change.ok
                         ? what + id + ": " + std::to_string(change.formsPutBack) +
                               (change.formsPutBack == 1 ? " form" : " forms") + " put back" +
                               (change.formsAlreadyBack
                                    ? " (" + std::to_string(change.formsAlreadyBack) + " already were)"
                                    : std::string())
                         : std::string(verb) + " of " + id + " not complete: " +
                               std::to_string(change.formsPutBack) + " of " +
                               std::to_string(forms.size()) + " forms put back; corvane " + verb +
                               " again completes it";
    return change;
}

} // namespace

RunChange undoRun(const std::string &id)
{
    return reverse(id, Direction::Undo);
}

RunChange redoRun(const std::string &undoId)
{
    return reverse(undoId, Direction::Redo);
}

} // namespace host
