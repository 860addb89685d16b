/*
 * Takes a Do It run from its options to its exit status. runOnMainForm opens the form, lets the
 * caller's Preparation set up the page and presses the button, while callbacks pass on what the
 * session shows. The BatchOutcome it returns goes to finishCommand, which also accepts a run that
 * never began, so a caller needs no separate report for that case. The action record inside the
 * outcome is the one source for the counts, the messages, the summary and passedOverEverywhere.
 */
#include "BatchCommand.h"

#include "Interrupt.h"
#include "ProgressLine.h"

#include "host/Strings.h"

#include <algorithm>
#include <iostream>

namespace corvane {

namespace {

// Having no default case lets a compiler that checks enum switches point out an outcome without a
// name; a value outside the list gives an empty string. The words go into the JSON summary, so
// changing one changes what its readers must match. Both points hold for kindName and stateName
// too.
const char *outcomeName(host::FormOutcome outcome)
{
    switch (outcome) {
    case host::FormOutcome::Seen: return "seen";
    case host::FormOutcome::Saved: return "saved";
    case host::FormOutcome::Unchanged: return "unchanged";
    case host::FormOutcome::Staged: return "staged";
    case host::FormOutcome::PassedOver: return "passed over";
    case host::FormOutcome::Refused: return "refused";
    case host::FormOutcome::Failed: return "failed";
    }
    return "";
}

const char *kindName(host::MessageKind kind)
{
    switch (kind) {
    case host::MessageKind::Info: return "info";
    case host::MessageKind::Stop: return "stop";
    case host::MessageKind::YesNoCancel: return "question";
    case host::MessageKind::HostError: return "error";
    }
    return "";
}

const char *stateName(host::ActionState state)
{
    switch (state) {
    case host::ActionState::Running: return "running";
    case host::ActionState::Finished: return "finished";
    case host::ActionState::Unfinished: return "unfinished";
    case host::ActionState::Stopped: return "stopped";
    case host::ActionState::Undone: return "undone";
    }
    return "";
}

// A view's rows as tab-separated text under a line with its title and a
// header of its field names. Tabs and line ends inside a value are written
// as \t, \n and \r, backslashes as \\.
void writeTable(const host::headless::ShownTable &table)
{
    // Backslashes are doubled so that the text can be turned back without doubt: a real tab
    // becomes \t, while a backslash followed by the letter t becomes \\t.
    auto escaped = [](const std::string &value) {
        std::string text;
        for (char c : value) {
            switch (c) {
            case '\t': text += "\\t"; break;
            case '\n': text += "\\n"; break;
            case '\r': text += "\\r"; break;
            case '\\': text += "\\\\"; break;
            default: text += c;
            }
        }
        return text;
    };
    auto line = [&](const std::vector<std::string> &values) {
        for (std::size_t i = 0; i < values.size(); ++i)
            std::cout << (i ? "\t" : "") << escaped(values[i]);
        std::cout << "\n";
    };
    std::cout << "# " << table.title << "\n";
    line(table.header);
    for (const auto &row : table.rows)
        line(row);
    std::cout << "\n" << std::flush;
}

// Builds the --json object from the record. `exit` must be the final status, after finishCommand
// has raised it, or the summary would contradict the program's own exit code.
nlohmann::json summary(const BatchSettings &settings, const host::ActionRecord &record, int exit)
{
    nlohmann::json failures = nlohmann::json::array();
    for (const host::FormRecord &form : record.forms)
        if (form.outcome == host::FormOutcome::Failed || form.outcome == host::FormOutcome::Refused)
            failures.push_back({{"form", form.form}, {"reason", form.reason}});
    // Problems that belong to no single form get a null form, so each entry of failures has the
    // same two keys.
    for (const std::string &problem : record.problems)
        failures.push_back({{"form", nullptr}, {"reason", problem}});
    nlohmann::json boxes = nlohmann::json::array();
    for (const host::BoxRecord &box : record.boxes)
        boxes.push_back({{"kind", kindName(box.kind)}, {"title", box.caption}, {"text", box.text},
                         {"answer", box.answer}});
    nlohmann::json forms = nlohmann::json::array();
    for (const host::FormRecord &form : record.forms)
        forms.push_back({{"form", form.form}, {"outcome", outcomeName(form.outcome)}});
    nlohmann::json namesLeft = nlohmann::json::array();
    for (const host::NameLeft &left : record.namesLeft)
        namesLeft.push_back({{"name", left.name}, {"methods", left.methods}});
    // Staged forms have no count of their own here; they can be told only from their outcome under
    // "each".
    nlohmann::json object = {
        {"action", settings.command},
        {"state", stateName(record.state)},
        {"forms",
         {{"seen", record.seen()},
          {"changed", record.count(host::FormOutcome::Saved)},
          {"unchanged", record.count(host::FormOutcome::Unchanged)},
          {"passed_over", record.count(host::FormOutcome::PassedOver)},
          {"failed", record.failed()},
          {"each", forms}}},
        {"failures", failures},
        {"boxes", boxes},
        {"seconds", record.seconds()},
        {"exit", exit},
    };
    // The key appears only for a run that renamed something, so an empty list means that no old
    // name was left, and a missing key that nothing was renamed.
    if (!record.renames.empty())
        object["names_left"] = namesLeft;
    return object;
}

} // namespace

// CLI11 keeps references to the two fields and writes them while parsing, so settings must outlive
// the parse of the command.
void addBatchOptions(CLI::App &command, BatchSettings &settings)
{
    command.add_flag("--yes", settings.answerYes,
                     "answer Yes to the system's questions (else No, which changes nothing)");
    command.add_flag("--json", settings.json,
                     "print a summary of the run as one JSON object on standard output");
}

BatchOutcome runOnMainForm(const BatchSettings &settings, const Preparation &prepare,
                           const std::string &doItButton)
{
    // Made first, so that a Ctrl+C while the form is being opened or prepared is noted as well.
    // Its constructor resets the flag, so an interrupt from an earlier run does not count.
    const Interrupt interrupt;
    ProgressLine progress(settings.command, settings.total);
    // The live line has no line end, so it is taken away first; otherwise the message would be
    // written into it.
    auto say = [&](const std::string &line) {
        progress.clear();
        std::cerr << "corvane " << settings.command << ": " << line << "\n";
    };
    host::headless::BatchOptions options;
    options.answerYes = settings.answerYes;
    options.message = say;
    // A status can come while no action is running, for which runningAction gives null; the count
    // shown is then 0.
    options.status = [&](std::string_view text) {
        const host::ActionRecord *running = host::runningAction();
        progress.show(text, running ? running->seen() : 0);
    };
    if (settings.review)
        options.review = [&](const host::headless::ShownTable &table) {
            progress.clear();
            writeTable(table);
        };

    BatchOutcome outcome;
    {
        // The session's callbacks refer to progress and settings. As progress is declared outside
        // this block, it outlives the session and can still be used while the session closes.
        // Either step that answers false has put its reason in outcome.error, and ran stays false.
        host::headless::BatchSession session(options);
        if (!session.open(":PROJECT:CORV&APP", outcome.error) || !prepare(session, outcome.error))
            return outcome;
        // A Ctrl+C during the preparation had no Do It action to stop, so it is caught here before
        // the button is pressed. The outcome has stopped set and ran not set, which finishCommand
        // words as stopped before the run began.
        if (Interrupt::happened()) {
            outcome.stopped = true;
            return outcome;
        }
        outcome.ran = session.press(doItButton, outcome.error);
        // Copied even when the press answers false, and before the session ends.
        outcome.record = host::lastAction();
    }
    progress.clear();
    // The flag alone is enough: a Ctrl+C that comes after the last form, too late to stop
    // anything, still makes the run count as stopped. The record's state covers an action that was
    // stopped without the signal.
    outcome.stopped = Interrupt::happened() || outcome.record.state == host::ActionState::Stopped;
    return outcome;
}

int finishCommand(const BatchSettings &settings, const BatchOutcome &outcome, bool troubled,
                  const nlohmann::json &extra)
{
    const host::ActionRecord &record = outcome.record;
    // `troubled` can raise the status to 1 but never lowers it: a record giving 0 becomes 1, and
    // one giving 2 stays 2.
    int exit = std::max(record.exitCode(), troubled ? 1 : 0);
    // A run interrupted before the press arrives here with an empty error; it prints nothing at
    // this point and is explained by the stopped message below.
    if (!outcome.ran) {
        if (!outcome.error.empty())
            std::cerr << "corvane " << settings.command << ": " << outcome.error << "\n";
        exit = 1;
    }
    // A stopped run gives 1 even if each form it reached went well, so that a script does not take
    // part of the work for the whole. With 3 forms seen and 2 saved the line reads "after 3 forms,
    // 2 of them changed and saved whole".
    if (outcome.stopped) {
        std::cerr << "corvane " << settings.command << ": stopped by Ctrl+C";
        if (outcome.ran)
        {
            const int saved = record.count(host::FormOutcome::Saved);
            std::cerr << " after " << record.seen() << (record.seen() == 1 ? " form" : " forms");
            if (saved > 0)
                std::cerr << ", " << saved << " of them changed and saved whole";
        }
        else
            std::cerr << " before the run began";
        std::cerr << "; the request rows are as they were\n";
        exit = 1;
    }
    const std::string failures = record.failureSummary();
    if (!failures.empty())
        std::cerr << "corvane " << settings.command << ": " << failures << "\n";
    for (const host::NameLeft &left : record.namesLeft)
        std::cerr << "corvane " << settings.command << ": " << left.name << " is still named in "
                  << left.methods << (left.methods == 1 ? " method" : " methods")
                  << " (corvane grep -w -F " << left.name << ")\n";
    if (settings.json) {
        nlohmann::json object = summary(settings, record, exit);
        // update replaces keys that exist already, so an extra key called "forms" would take the
        // place of the whole forms object.
        object.update(extra);
        std::cout << object.dump(2) << "\n";
    }
    return exit;
}

int refuse(const BatchSettings &settings, const std::string &error)
{
    std::cerr << "corvane " << settings.command << ": " << error << "\n";
    return 2;
}

// Names are compared without regard to case. One form with another outcome settles the answer as
// false, unless it is excepted. A record that is empty or holds only excepted forms also gives
// false, since targets stays 0: nothing was searched, so nothing can be said to be missing.
bool passedOverEverywhere(const host::ActionRecord &record, const std::vector<std::string> &except)
{
    int targets = 0;
    for (const host::FormRecord &form : record.forms) {
        const bool excepted = std::any_of(except.begin(), except.end(), [&](const std::string &name) {
            return host::upper(name) == host::upper(form.form);
        });
        if (excepted)
            continue;
        if (form.outcome != host::FormOutcome::PassedOver)
            return false;
        ++targets;
    }
    return targets > 0;
}

} // namespace corvane
