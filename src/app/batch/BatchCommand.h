#pragma once

#include "headless/BatchSession.h"

#include "host/frontend/ActionRecord.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace corvane {

// What every command that presses a page's Do It button shares: its
// options, its run on the main form, its report and exit status.
struct BatchSettings {
    std::string command; // "replace-method"
    bool answerYes = false;
    bool json = false;
    bool review = false; // the rows of each view to standard output
    long total = -1;     // forms the run goes through; negative when not known
};

// --yes and --json.
void addBatchOptions(CLI::App &command, BatchSettings &settings);

struct BatchOutcome {
    bool ran = false;           // the Do It button was pressed
    bool stopped = false;       // by Ctrl+C
    std::string error;          // why the run could not start
    host::ActionRecord record;  // of the Do It press
};

// The user's actions before Do It (choosing the page, checking boxes), each
// answering false with the reason when it could not be done.
using Preparation = std::function<bool(host::headless::BatchSession &, std::string &)>;

// Opens the main form of PROJECT on the batch desktop, does the
// preparation and presses the Do It button named. What the system shows
// goes to standard error as lines, the progress line too on a terminal; the
// rows of each view to standard output when settings.review is set. Ctrl+C
// stops the run between two host calls.
BatchOutcome runOnMainForm(const BatchSettings &settings, const Preparation &prepare,
                           const std::string &doItButton);

// The exit status of the run as the action record gives it, raised to 1
// when `troubled`; writes the line of a stopped run and, with --json, the
// summary with `extra` keys added.
int finishCommand(const BatchSettings &settings, const BatchOutcome &outcome, bool troubled,
                  const nlohmann::json &extra = nlohmann::json::object());

// "corvane NAME: TEXT" on standard error; returns 2, the status of what is
// found wrong before anything runs.
int refuse(const BatchSettings &settings, const std::string &error);

// The forms of the record other than those named, whose outcome is
// PassedOver for each, when there is at least one: the target object is in
// none of them.
bool passedOverEverywhere(const host::ActionRecord &record, const std::vector<std::string> &except);

} // namespace corvane
