#pragma once

#include "host/Desktop.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace host {

// One record per user action: a button pressed, a menu entry chosen, a box
// checked, a form opened or closed by the user, a command of the program.
// Everything that reports on an action reads it: the status line and its
// Details list, the transcript, the command line's summary and exit code,
// the journal and the preview.

enum class ActionState {
    Running,
    Finished,
    Unfinished, // no end was recorded: the process died during it
    Stopped,    // by the user
    Undone,
};

// What the host did with a form when the outcome was recorded.
enum class FormStep { Load, List, Change, Save, Catalogue };

enum class FormOutcome {
    Seen,       // loaded, nothing else recorded of it
    Saved,      // its file was replaced (old and new hash)
    Unchanged,  // saved with the bytes the file already held
    Staged,     // its save was kept by the host instead of written
    PassedOver, // it lacks the object the action looked for
    Refused,    // the host refused a change to it (the reason says why)
    Failed,     // a load, a listing or a save failed (the reason says why)
};

struct FormRecord {
    std::string form;  // as the system named it (":APP1:A.FSL"), else the path
    std::string path;  // the file; "" when it could not be found
    FormOutcome outcome = FormOutcome::Seen;
    FormStep step = FormStep::Load;
    std::string reason;   // for PassedOver, Refused and Failed
    std::string oldHash;  // for Saved, Unchanged and Staged
    std::string newHash;
};

struct BoxRecord {
    MessageKind kind;
    std::string caption;
    std::string text;
    std::string answer; // the text of the button that closed it
};

// An object that the action renamed in a form it saved or staged.
struct RenameRecord {
    std::string form; // as the system named it
    std::string oldPath;
    std::string oldName;
    std::string newName;
};

// After an action that renamed objects: an old name and the number of
// methods in the forms of the renamed forms' aliases that still name it,
// as a whole word (such a method refers to an object that is gone).
struct NameLeft {
    std::string name;
    std::size_t methods = 0;
};

struct ActionRecord {
    long id = 0;
    std::string origin; // what started it: "press boxMethodReplace.btnDoIt"
    std::chrono::system_clock::time_point started;
    std::chrono::system_clock::time_point ended;
    ActionState state = ActionState::Running;
    // One per form that came to anything but Seen, in the order that
    // first happened; a form only loaded is counted (formsSeen), not kept,
    // so that a catalogue pass over any number of forms stays small.
    std::vector<FormRecord> forms;
    int formsSeen = 0;
    std::vector<BoxRecord> boxes;  // every message box shown, in order
    // Host reasons of failures that concern no form (a table that could not
    // be opened or written), in order.
    std::vector<std::string> problems;
    std::vector<RenameRecord> renames;
    // Filled in when the action ends; only names still named somewhere.
    std::vector<NameLeft> namesLeft;

    // The forms the action loaded or named, each once.
    int seen() const { return formsSeen; }
    int count(FormOutcome outcome) const;
    int failed() const { return count(FormOutcome::Failed) + count(FormOutcome::Refused); }
    // Whether the system showed a stop box, or a question was answered
    // with anything but "Yes".
    bool showedStopBox() const;
    bool declinedQuestion() const;
    // 1 when the action was stopped, a form failed or was refused, the
    // system showed a stop box or a question was declined; else 0.
    int exitCode() const;
    // One line for the status bar when anything failed or was refused:
    // "8 of 20 forms not saved: No space left on device"; "" otherwise.
    std::string failureSummary() const;
    // One line per failure: the form (or "host") and the host's reason.
    std::vector<std::string> failureDetails() const;
    double seconds() const;
};

// The action running now; nullptr between actions.
const ActionRecord *runningAction();
// The last action that ended; an empty record before any.
const ActionRecord &lastAction();

// Told when an action ends (the record's state is final then), on the
// handlers' thread.
using ActionListener = std::function<void(const ActionRecord &)>;
int addActionListener(ActionListener listener);
void removeActionListener(int id);

// Ends the running action at its next host call; see host::requestStop.
// Safe from any thread and from a signal handler.
void stopRunningAction();

} // namespace host
