/*
 * Builds the list of runs from their manifests and answers which run can be undone, redone,
 * described or removed. RunHistory::read goes through the folders oldest first, then works out
 * from the undo and redo runs which earlier runs are undone. The functions after it search that
 * list, mostly from its newest end, while unfinishedLastRun and pruneRuns work on the ids
 * directly. These two also try the lock on a manifest to tell whether a run is still in use.
 */
#include "runtime/RunHistory.h"

#include "runtime/RunFolders.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <map>
#include <set>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

namespace host {

namespace {

// Gives one line for each row that has a value, such as "Orders: No=12, City=Oslo"; empty values
// are left out, and a row of nothing else gives no line. Each row needs as many values as there
// are fields, which the manifest reader checks.
std::vector<std::string> requestLines(const std::vector<ManifestRequest> &requests)
{
    std::vector<std::string> lines;
    for (const ManifestRequest &request : requests) {
        for (const std::vector<std::string> &row : request.rows) {
            std::string line = request.table + ":";
            bool any = false;
            for (std::size_t i = 0; i < row.size(); ++i) {
                if (row[i].empty())
                    continue;
                line += std::string(any ? ", " : " ") + request.fields[i] + "=" + row[i];
                any = true;
            }
            if (any)
                lines.push_back(line);
        }
    }
    return lines;
}

RunSummary summaryOf(const RunManifest &manifest)
{
    RunSummary summary;
    summary.id = manifest.id;
    summary.started = manifest.started;
    // An unfinished run has no end time, so its start stands in for it.
    summary.ended = manifest.ended ? manifest.endedAt : manifest.started;
    summary.origin = manifest.origin;
    summary.requests = requestLines(manifest.requests);
    summary.formsChanged = manifest.formsChanged();
    summary.state = !manifest.ended ? RunState::Unfinished
                    : manifest.stopped ? RunState::Stopped
                                       : RunState::Finished;
    summary.undoes = manifest.undoes;
    summary.redoes = manifest.redoes;
    return summary;
}

// Removes a flat folder only: unlinkat without flags does not remove a subfolder, and then rmdir
// fails and the result is false.
bool removeFolder(const std::string &folder)
{
    DIR *directory = ::opendir(folder.c_str());
    if (!directory)
        return false;
    const int fd = ::dirfd(directory);
    while (const dirent *entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            ::unlinkat(fd, name.c_str(), 0);
    }
    ::closedir(directory);
    return ::rmdir(folder.c_str()) == 0;
}

} // namespace

RunHistory RunHistory::read()
{
    RunHistory history;
    for (const std::string &id : runIds()) {
        Run run;
        if (Result<RunManifest> manifest = readRunManifest(runFolder(id), id)) {
            run.manifest = std::move(manifest).value();
            run.summary = summaryOf(run.manifest);
        } else {
            // A run that cannot be read stays in the list under its id, with the reason as its
            // problem, so that callers can show it or stop at it.
            run.manifest.id = id;
            run.summary.id = id;
            run.summary.problem = manifest.reason();
        }
        history.runs.push_back(std::move(run));
    }
    // An undo's run is undone only while its undo is complete and not
    // reversed by a complete redo.
    std::set<std::string> redone;
    // The redone set must be whole before the undos are looked at, since a redo comes later in the
    // list than the undo it names.
    for (const Run &run : history.runs)
        if (!run.manifest.redoes.empty() && run.manifest.completed())
            redone.insert(run.manifest.redoes);
    // If U undoes A, A goes into this set and becomes Undone. If R then redoes U, U is marked
    // redone and adds nothing, so A keeps the state from its own manifest.
    std::set<std::string> undone;
    for (Run &run : history.runs) {
        if (run.manifest.undoes.empty())
            continue;
        run.summary.redone = redone.count(run.manifest.id) > 0;
        if (run.manifest.completed() && !run.summary.redone)
            undone.insert(run.manifest.undoes);
    }
    for (Run &run : history.runs)
        if (undone.count(run.manifest.id) && run.summary.problem.empty())
            run.summary.state = RunState::Undone;
    return history;
}

const RunHistory::Run *RunHistory::find(const std::string &id) const
{
    for (const Run &run : runs)
        if (run.manifest.id == id)
            return &run;
    return nullptr;
}

std::string RunSummary::action() const
{
    if (!undoes.empty())
        return "undo of " + undoes;
    if (!redoes.empty())
        return "redo of " + redoes;
    return origin;
}

std::string RunSummary::stateText() const
{
    // A problem goes before the state, which was not read from a manifest in that case.
    if (!problem.empty())
        return "damaged";
    switch (state) {
    case RunState::Finished: return redone ? "redone" : "finished";
    case RunState::Unfinished: return "unfinished";
    case RunState::Stopped: return "stopped";
    case RunState::Undone: return "undone";
    }
    return "finished";
}

std::vector<RunSummary> journalRuns()
{
    std::vector<RunSummary> summaries;
    const RunHistory history = RunHistory::read();
    // The history is oldest first; walking it backwards puts the newest run at the front.
    for (auto it = history.runs.rbegin(); it != history.runs.rend(); ++it)
        summaries.push_back(it->summary);
    return summaries;
}

// Looks at the newest run alone. An empty summary means there is nothing to report: no runs, a
// manifest that cannot be read, a run that ended or one still being written.
RunSummary unfinishedLastRun()
{
    const std::vector<std::string> ids = runIds();
    if (ids.empty())
        return {};
    const Result<RunManifest> manifest = readRunManifest(runFolder(ids.back()), ids.back());
    if (!manifest || manifest->ended)
        return {};
    // A run still being written by another program holds its manifest's lock.
    const int fd = ::open((runFolder(ids.back()) + "/manifest.jsonl").c_str(), O_RDONLY | O_CLOEXEC);
    // LOCK_NB makes flock fail at once instead of waiting for the writer. A lock gained here is
    // given up when the descriptor is closed.
    const bool running = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (fd >= 0)
        ::close(fd);
    return running ? RunSummary() : summaryOf(*manifest);
}

std::string runToUndo(std::string &why)
{
    const RunHistory history = RunHistory::read();
    for (auto it = history.runs.rbegin(); it != history.runs.rend(); ++it) {
        const RunSummary &run = it->summary;
        // Stops here rather than going on to an older run, as what the unreadable run changed is
        // not known.
        if (!run.problem.empty()) {
            why = "the newest run " + run.id + " cannot be read: " + run.problem;
            return {};
        }
        // Undos, runs already undone and runs that changed no form are passed over; a redo is
        // treated like an ordinary run.
        if (run.isUndo() || run.state == RunState::Undone || run.formsChanged == 0)
            continue;
        return run.id;
    }
    why = "no run to undo in " + runsDirectory();
    return {};
}

std::string undoToRedo(std::string &why)
{
    const RunHistory history = RunHistory::read();
    for (auto it = history.runs.rbegin(); it != history.runs.rend(); ++it) {
        // An undo that did not complete, or that a later redo has reversed, is passed over in
        // favor of an older one.
        if (it->manifest.completed() && it->summary.isUndo() && !it->summary.redone)
            return it->summary.id;
    }
    why = "no undo to redo in " + runsDirectory();
    return {};
}

// Fills in summary only on success and why only on failure.
bool describeRun(const std::string &id, RunSummary &summary, std::string &why)
{
    if (auto known = checkRunId(id); !known) {
        why = known.reason();
        return false;
    }
    const RunHistory history = RunHistory::read();
    const RunHistory::Run *run = history.find(id);
    if (!run) {
        why = "no run " + id + " in " + runsDirectory();
        return false;
    }
    if (!run->summary.problem.empty()) {
        why = "run " + id + ": " + run->summary.problem;
        return false;
    }
    summary = run->summary;
    return true;
}

// Returns the number of runs removed, or -1 with the reason in error; runs removed before a
// failure stay removed.
int pruneRuns(int keep, std::string &error)
{
    if (keep < 0) {
        error = "the number of runs to keep cannot be negative";
        return -1;
    }
    const std::vector<std::string> ids = runIds();
    int removed = 0;
    // With 5 runs and keep at 2, indexes 0 to 2 are taken, the oldest three. Adding keep to i
    // avoids the unsigned wrap that size minus keep would give when keep is larger.
    for (std::size_t i = 0; i + std::size_t(keep) < ids.size(); ++i) {
        const std::string folder = runFolder(ids[i]);
        // A run being written or undone holds a lock on its manifest.
        const int fd = ::open((folder + "/manifest.jsonl").c_str(), O_RDONLY | O_CLOEXEC);
        // A run in use is skipped and no newer one is taken in its place, so more than keep may
        // remain. Without a manifest to open there is no lock to try, and the folder is removed.
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        // The descriptor stays open across the removal, so the lock is held until the folder is
        // gone.
        const bool gone = removeFolder(folder);
        if (fd >= 0)
            ::close(fd);
        if (!gone) {
            error = "cannot remove " + folder + ": " + std::strerror(errno);
            return -1;
        }
        ++removed;
    }
    return removed;
}

} // namespace host
