#include "runtime/ActionScope.h"
#include "runtime/Journal.h"

#include "runtime/NamesLeft.h"

#include "core/FailureNote.h"
#include "core/HashSet.h"
#include "core/Stop.h"
#include "tables/TableFileCache.h"
#include "tables/WriteLocks.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <utility>

namespace host {

namespace {

struct Actions {
    int depth = 0;
    long nextId = 1;
    bool running = false;
    ActionRecord current;
    // The records of current.forms by the hash of their path and by the
    // hash of their form: a catalogue pass records every form it loads, and
    // a search through them all at each would make the pass quadratic in
    // its forms.
    std::unordered_multimap<std::size_t, std::size_t> formsByPath, formsByName;
    // The hashes of the paths and of the names of the forms seen, kept or
    // not: a form noted by its name alone is one seen by its path before.
    HashSet pathsSeen, namesSeen;

    // An empty record for the next action, with nothing indexed or seen.
    void beginRecord()
    {
        current = ActionRecord();
        formsByPath.clear();
        formsByName.clear();
        pathsSeen.clear();
        namesSeen.clear();
    }
    ActionRecord last;
    std::map<int, ActionListener> listeners;
    int nextListener = 1;
};

Actions &actions()
{
    static Actions state;
    return state;
}

// Which outcome a form keeps when several are recorded: the one that says
// most about what happened to it.
int weight(FormOutcome outcome)
{
    switch (outcome) {
    case FormOutcome::Seen: return 0;
    case FormOutcome::Unchanged: return 1;
    case FormOutcome::PassedOver: return 2;
    case FormOutcome::Staged: return 3;
    case FormOutcome::Saved: return 4;
    case FormOutcome::Refused: return 5;
    case FormOutcome::Failed: return 6;
    }
    return 0;
}

// Counts the form once, whether it is known by its file or by its name.
void countSeen(std::string_view form, std::string_view path)
{
    Actions &state = actions();
    const std::hash<std::string_view> hash;
    const bool newName = form.empty() || state.namesSeen.insert(hash(form));
    const bool newPath = !path.empty() && state.pathsSeen.insert(hash(path));
    if (path.empty() ? newName : newPath)
        ++state.current.formsSeen;
}

// A form is known by its file; by the name the system gave it where one of
// the two has no file.
FormRecord &entryFor(std::string_view form, std::string_view path)
{
    Actions &state = actions();
    std::vector<FormRecord> &forms = state.current.forms;
    const std::hash<std::string_view> hash;
    if (!path.empty()) {
        auto [from, to] = state.formsByPath.equal_range(hash(path));
        for (; from != to; ++from) {
            if (forms[from->second].path == path)
                return forms[from->second];
        }
    }
    auto [from, to] = state.formsByName.equal_range(hash(form));
    for (; from != to; ++from) {
        FormRecord &record = forms[from->second];
        if (record.form == form && (record.path.empty() || path.empty())) {
            if (record.path.empty() && !path.empty()) {
                record.path = path;
                state.formsByPath.emplace(hash(path), from->second);
                state.pathsSeen.insert(hash(path));
            }
            return record;
        }
    }
    countSeen(form, path);
    FormRecord record;
    record.form = form.empty() ? std::string(path) : std::string(form);
    record.path = path;
    state.formsByName.emplace(hash(record.form), forms.size());
    if (!path.empty())
        state.formsByPath.emplace(hash(path), forms.size());
    forms.push_back(std::move(record));
    return forms.back();
}

// A host reason without the form's file in front of it.
std::string reasonOf(const FormRecord &record)
{
    for (const std::string &name : {record.path, record.form}) {
        if (!name.empty() && record.reason.size() > name.size() + 2 &&
            record.reason.compare(0, name.size(), name) == 0 &&
            record.reason.compare(name.size(), 2, ": ") == 0)
            return record.reason.substr(name.size() + 2);
    }
    return record.reason;
}

// The cause at the end of a host reason ("cannot write /a/B.FSL.x: No space
// left on device" gives "No space left on device").
std::string lastCauseOf(const std::string &reason)
{
    const std::size_t colon = reason.rfind(": ");
    return colon == std::string::npos ? reason : reason.substr(colon + 2);
}

// What the failures have in common: the whole reason when they share it and
// it names no file, else its last cause when they share that.
std::string commonCause(const std::vector<const FormRecord *> &records)
{
    const std::string reason = reasonOf(*records.front());
    const std::string cause = lastCauseOf(reason);
    bool sameReason = true;
    bool sameCause = true;
    for (const FormRecord *record : records) {
        sameReason = sameReason && reasonOf(*record) == reason;
        sameCause = sameCause && lastCauseOf(reasonOf(*record)) == cause;
    }
    const bool namesAFile = reason.find('/') != std::string::npos;
    return sameReason && !namesAFile ? reason : sameCause ? cause : "see Details";
}

bool givesReason(const ActionRecord &record, const std::string &reason)
{
    auto gives = [&](const std::string &text) { return text.find(reason) != std::string::npos; };
    return std::any_of(record.problems.begin(), record.problems.end(), gives) ||
           std::any_of(record.forms.begin(), record.forms.end(),
                       [&](const FormRecord &form) { return gives(form.reason); });
}

std::string notDone(FormOutcome outcome, FormStep step)
{
    if (outcome == FormOutcome::Refused)
        return "refused the change";
    switch (step) {
    case FormStep::Load: return "not loaded";
    case FormStep::List: return "not listed";
    case FormStep::Change: return "not changed";
    case FormStep::Save: return "not saved";
    case FormStep::Catalogue: return "not catalogued";
    }
    return "not saved";
}

// The renames of forms that were saved or staged: the others did not last.
std::vector<RenameRecord> renamesKept(const ActionRecord &action)
{
    std::vector<RenameRecord> kept;
    for (const RenameRecord &rename : action.renames) {
        const bool lasted = std::any_of(action.forms.begin(), action.forms.end(), [&](const FormRecord &form) {
            return form.form == rename.form &&
                   (form.outcome == FormOutcome::Saved || form.outcome == FormOutcome::Staged);
        });
        if (lasted)
            kept.push_back(rename);
    }
    return kept;
}

} // namespace

int ActionRecord::count(FormOutcome outcome) const
{
    return int(std::count_if(forms.begin(), forms.end(),
                             [&](const FormRecord &record) { return record.outcome == outcome; }));
}

bool ActionRecord::showedStopBox() const
{
    return std::any_of(boxes.begin(), boxes.end(), [](const BoxRecord &box) {
        return box.kind == MessageKind::Stop || box.kind == MessageKind::HostError;
    });
}

bool ActionRecord::declinedQuestion() const
{
    return std::any_of(boxes.begin(), boxes.end(), [](const BoxRecord &box) {
        return box.kind == MessageKind::YesNoCancel && box.answer != "Yes";
    });
}

int ActionRecord::exitCode() const
{
    const bool troubled = state == ActionState::Stopped || failed() > 0 || showedStopBox() ||
                          declinedQuestion();
    return troubled ? 1 : 0;
}

std::string ActionRecord::failureSummary() const
{
    // Failures grouped by what was not done, in the order first met.
    std::vector<std::pair<std::string, std::vector<const FormRecord *>>> groups;
    for (const FormRecord &record : forms) {
        if (record.outcome != FormOutcome::Failed && record.outcome != FormOutcome::Refused)
            continue;
        const std::string what = notDone(record.outcome, record.step);
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto &g) { return g.first == what; });
        if (it == groups.end())
            groups.push_back({what, {&record}});
        else
            it->second.push_back(&record);
    }
    std::string summary;
    for (const auto &[what, records] : groups) {
        const std::string cause = commonCause(records);
        if (!summary.empty())
            summary += "; ";
        summary += std::to_string(records.size()) + " of " + std::to_string(seen()) +
                   (seen() == 1 ? " form " : " forms ") + what + ": " + cause;
    }
    if (!problems.empty()) {
        if (!summary.empty())
            summary += "; ";
        summary += problems.front();
    }
    return summary;
}

std::vector<std::string> ActionRecord::failureDetails() const
{
    std::vector<std::string> lines;
    for (const FormRecord &record : forms)
        if (record.outcome == FormOutcome::Failed || record.outcome == FormOutcome::Refused)
            lines.push_back(record.form + ": " + notDone(record.outcome, record.step) + ": " +
                            record.reason);
    for (const std::string &problem : problems)
        lines.push_back("host: " + problem);
    return lines;
}

double ActionRecord::seconds() const
{
    const auto end = state == ActionState::Running ? std::chrono::system_clock::now() : ended;
    return std::chrono::duration<double>(end - started).count();
}

const ActionRecord *runningAction()
{
    return actions().running ? &actions().current : nullptr;
}

const ActionRecord &lastAction()
{
    return actions().last;
}

int addActionListener(ActionListener listener)
{
    Actions &state = actions();
    state.listeners.emplace(state.nextListener, std::move(listener));
    return state.nextListener++;
}

void removeActionListener(int id)
{
    actions().listeners.erase(id);
}

// A stop asked for between actions is forgotten when the next one begins.
void stopRunningAction()
{
    requestStop();
}

ActionScope::ActionScope(std::string origin)
{
    Actions &state = actions();
    if (state.depth++ > 0)
        return;
    clearStopRequest();
    takeFailureNote(); // one of an earlier action's
    state.beginRecord();
    state.current.id = state.nextId++;
    state.current.origin = std::move(origin);
    state.current.started = std::chrono::system_clock::now();
    state.running = true;
    tables::WriteLocks::instance().beginAction();
}

ActionScope::~ActionScope()
{
    Actions &state = actions();
    if (--state.depth > 0)
        return;
    // Work tables reach their files within the action, and no other
    // program finds one locked after it.
    for (const std::string &failure : tables::TableFileCache::instance().letGoOfScratchTables())
        recordProblem(failure);
    // The tables' write locks go with the action; a write that another
    // process's lock refused is one of its problems, unless a failure
    // recorded already gives that reason.
    for (const std::string &refusal : tables::WriteLocks::instance().endAction())
        if (!givesReason(state.current, refusal))
            recordProblem(refusal);
    state.running = false;
    clearStopRequest();
    if (state.current.state == ActionState::Running)
        state.current.state = ActionState::Finished;
    if (const auto renames = renamesKept(state.current); !renames.empty())
        state.current.namesLeft = namesLeftAfter(renames);
    state.current.ended = std::chrono::system_clock::now();
    state.last = std::move(state.current);
    state.beginRecord();
    journal::endRun(state.last);
    // A listener may remove itself (or another) while being told.
    const auto listeners = state.listeners;
    for (const auto &[id, listener] : listeners)
        listener(state.last);
}

void ActionScope::markStopped()
{
    if (actions().running)
        actions().current.state = ActionState::Stopped;
}

void recordFormSeen(std::string_view form, std::string_view path)
{
    Actions &state = actions();
    if (!state.running)
        return;
    if (path.empty())
        entryFor(form, path);
    else
        countSeen(form, path);
}

void recordFormOutcome(std::string_view form, std::string_view path, FormOutcome outcome,
                       FormStep step, std::string_view reason, std::string_view oldHash,
                       std::string_view newHash)
{
    if (!actions().running)
        return;
    FormRecord &record = entryFor(form, path);
    if (record.oldHash.empty())
        record.oldHash = oldHash;
    if (!newHash.empty())
        record.newHash = newHash;
    if (weight(outcome) < weight(record.outcome))
        return;
    record.outcome = outcome;
    record.step = step;
    record.reason = reason;
}

void recordBox(MessageKind kind, std::string_view caption, std::string_view text,
               std::string_view answer)
{
    if (actions().running)
        actions().current.boxes.push_back(
            BoxRecord{kind, std::string(caption), std::string(text), std::string(answer)});
}

void recordRename(std::string_view form, std::string_view oldPath, std::string_view oldName,
                  std::string_view newName)
{
    if (actions().running)
        actions().current.renames.push_back(RenameRecord{std::string(form), std::string(oldPath),
                                                         std::string(oldName), std::string(newName)});
}

void recordProblem(std::string_view reason)
{
    if (actions().running)
        actions().current.problems.emplace_back(reason);
}

void recordNotedFailure()
{
    const std::string reason = takeFailureNote();
    if (reason.empty() || !actions().running)
        return;
    const ActionRecord &record = actions().current;
    const bool known =
        std::any_of(record.forms.begin(), record.forms.end(),
                    [&](const FormRecord &form) { return form.reason == reason; }) ||
        std::find(record.problems.begin(), record.problems.end(), reason) != record.problems.end();
    if (!known)
        recordProblem(reason);
}

} // namespace host
