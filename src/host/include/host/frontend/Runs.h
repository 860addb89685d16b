#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace host {

// The journal: every user action that replaces form files is a run, kept in
// a folder of its own under the user's state directory with the old files
// and a manifest of what was saved. A run can be undone (every form put back)
// and an undo redone; each is a run of its own. Everything here answers from
// the files: two programs share one journal.

enum class RunState {
    Finished,
    Unfinished, // it has no end: the program died during it (or still runs)
    Stopped,    // by the user
    Undone,     // a finished undo put its forms back
};

struct RunSummary {
    std::string id; // "20250301-142233-001": when it started and a counter
    std::chrono::system_clock::time_point started;
    std::chrono::system_clock::time_point ended; // started, when unfinished
    // What started it: "press boxMethodReplace.btnDoIt", "undo RUN" or "redo RUN".
    std::string origin;
    // The request rows of the page's table frames when it started, one
    // line a row ("PRJ$METH: Source Form=... | ..."); empty for undo and redo.
    std::vector<std::string> requests;
    int formsChanged = 0;
    RunState state = RunState::Finished;
    std::string undoes;  // the run this undo put back; "" for others
    std::string redoes;  // the undo this redo reversed; "" for others
    bool redone = false; // an undo that a finished redo reversed
    // Why the run cannot be read ("damaged manifest: line 3: ..."); the other
    // fields but the id are then empty.
    std::string problem;

    bool isUndo() const { return !undoes.empty(); }
    // "press boxMethodReplace.btnDoIt", "undo of 20250301-142233-001".
    std::string action() const;
    // "finished", "unfinished", "stopped", "undone", "redone".
    std::string stateText() const;
};

// Every run of the journal, newest first.
std::vector<RunSummary> journalRuns();

// The newest run when it is unfinished and not an undo or redo the user
// could complete by undoing again; nothing otherwise (id empty).
RunSummary unfinishedLastRun();

// What an undo or a redo came to. When `ok` is false nothing was changed
// (the checks refused it, `problems` say why, one line a form) or the
// replace failed part way (`problems` say which forms; the forms already put
// back stay, and undoing again completes the run).
struct RunChange {
    bool ok = false;
    std::string run;           // the run undone, or the undo redone
    std::string newRun;        // the undo or redo run; "" when nothing ran
    int formsPutBack = 0;
    int formsAlreadyBack = 0;
    std::string message;       // one line for the user
    std::vector<std::string> problems;
};

// The run to undo by default: the newest that is neither undone nor itself
// an undo. Empty with the reason in `why` when there is none.
std::string runToUndo(std::string &why);
// The undo to redo by default: the newest finished undo not redone.
std::string undoToRedo(std::string &why);
// The run's action and forms for a question before undoing it; false with
// the reason in `why` for an id that is not a run.
bool describeRun(const std::string &id, RunSummary &summary, std::string &why);

// Puts back every form of the run, all or nothing (see docs/runs.md), as a
// user action of its own: "undo RUN".
RunChange undoRun(const std::string &id);
// Reverses the undo: every form gets the content the undone run gave it.
RunChange redoRun(const std::string &undoId);

// Keeps the newest `keep` runs and deletes the folders of older ones (a run
// another program is writing or undoing is kept). The number deleted, or -1
// with the reason in `error`.
int pruneRuns(int keep, std::string &error);

// The journal is on unless the user's settings turn it off; a program may
// turn it off for its own run (--no-journal).
bool journalEnabled();
void setJournalEnabled(bool enabled);
// Where the runs are kept, and the settings file that can turn the journal off.
std::string runsDirectory();
std::string hostSettingsFile();

} // namespace host
