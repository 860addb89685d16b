/*
 * Keeps the journal state of one action at a time and creates its RunWriter at the first file to
 * keep. For each file keepOldFile comes first, then syncKept, then recordReplace with the entry
 * number; endRun finishes the run and clears the state. The first failure to keep or sync is
 * remembered and refuses every later file of the same action.
 */
#include "runtime/Journal.h"

#include "runtime/JournalSettings.h"
#include "runtime/RunOrigin.h"
#include "runtime/RunWriter.h"

#include "host/frontend/ActionRecord.h"
#include "host/frontend/Runs.h"

#include <memory>

namespace host::journal {

namespace {

struct CurrentRun {
    long actionId = 0;
    bool checked = false; // whether the journal is on was asked for this action
    bool enabled = false;
    std::string undoes;
    std::string redoes;
    std::unique_ptr<RunWriter> writer;
    std::string failure; // why the run's folder cannot be written
};

CurrentRun &current()
{
    static CurrentRun run;
    return run;
}

// The state for the running action; null outside one.
CurrentRun *forRunningAction()
{
    const ActionRecord *action = runningAction();
    if (!action)
        return nullptr;
    CurrentRun &run = current();
    // A new action id drops whatever an earlier action left, its writer and failure included.
    if (run.actionId != action->id) {
        run = CurrentRun();
        run.actionId = action->id;
    }
    return &run;
}

} // namespace

Result<int> keepOldFile(std::string_view form, const std::string &path, int lockedFd,
                        std::string_view oldBytes, const std::string &oldHash,
                        const std::string &newHash)
{
    CurrentRun *run = forRunningAction();
    if (!run)
        return 0;
    // Asked once per action, so a settings change halfway cannot leave an action partly journaled.
    if (!run->checked) {
        run->checked = true;
        run->enabled = journalEnabled();
    }
    if (!run->enabled)
        return 0;
    if (!run->failure.empty())
        return Failure(run->failure);
    if (!run->writer) {
        RunManifest header;
        header.started = runningAction()->started;
        header.origin = runningAction()->origin;
        header.requests = requestRowsShown();
        // The marks are read only here, so markUndo and markRedo must come before the action's
        // first kept file.
        header.undoes = run->undoes;
        header.redoes = run->redoes;
        auto writer = std::make_unique<RunWriter>();
        if (auto begun = writer->begin(std::move(header)); !begun) {
            run->failure = "the journal cannot keep the old files: " + begun.reason();
            return Failure(run->failure);
        }
        // Set only once begin succeeded, so the other functions never see a writer that has no
        // run.
        run->writer = std::move(writer);
    }
    Result<int> entry = run->writer->keep(form, path, lockedFd, oldBytes, oldHash, newHash);
    if (!entry) {
        run->failure = "the journal cannot keep the old file: " + entry.reason();
        return Failure(run->failure);
    }
    return entry;
}

Result<> syncKept()
{
    CurrentRun *run = forRunningAction();
    if (!run || !run->writer)
        return {};
    if (auto synced = run->writer->sync(); !synced) {
        // Remembered like a failed keep, so keepOldFile gives this reason for the files that
        // follow.
        run->failure = "the journal cannot keep the old file: " + synced.reason();
        return Failure(run->failure);
    }
    return {};
}

void recordReplace(int entry, bool saved, const std::string &reason)
{
    CurrentRun *run = forRunningAction();
    // Entry 0 is keepOldFile's answer for "not journaled", so callers may pass it on untested.
    if (run && run->writer && entry > 0)
        run->writer->outcome(entry, saved, reason);
}

void markUndo(const std::string &id)
{
    if (CurrentRun *run = forRunningAction())
        run->undoes = id;
}

void markRedo(const std::string &id)
{
    if (CurrentRun *run = forRunningAction())
        run->redoes = id;
}

std::string currentRunId()
{
    CurrentRun *run = forRunningAction();
    return run && run->writer ? run->writer->id() : std::string();
}

void endRun(const ActionRecord &action)
{
    CurrentRun &run = current();
    // An action that kept no file has no run to end, and nothing is pruned.
    if (run.actionId != action.id || !run.writer) {
        run = CurrentRun();
        return;
    }
    (void)run.writer->end(action.ended, action.state == ActionState::Stopped, action.failed());
    // The writer is destroyed before old runs are pruned. What pruneRuns reports is dropped.
    run = CurrentRun();
    std::string ignored;
    pruneRuns(runsToKeep(), ignored);
}

} // namespace host::journal
