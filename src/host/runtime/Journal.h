#pragma once

#include "host/frontend/Result.h"

#include <string>
#include <string_view>

namespace host {

struct ActionRecord;

// The run of the user action under way. A run begins with the action's
// first save that changes a form (an action that changes none leaves no
// run) and ends with the action. Outside an action, or with the journal
// off, nothing is kept.
namespace journal {

// Keeps the form's old file in the run before its file is replaced and
// appends the entry, starting the run first if need be; durable only after
// syncKept(). 0 when nothing is journaled; the entry's number; the reason
// when the old file cannot be kept: the form must not be replaced then (nor
// any other of the run: the same reason is given again).
Result<int> keepOldFile(std::string_view form, const std::string &path, int lockedFd,
                        std::string_view oldBytes, const std::string &oldHash,
                        const std::string &newHash);
Result<> syncKept();
void recordReplace(int entry, bool saved, const std::string &reason);

// The run of the running action undoes (or redoes) the run `id`.
void markUndo(const std::string &id);
void markRedo(const std::string &id);
// The id of the running action's run; "" when it has none (yet).
std::string currentRunId();

// The action ends: its run, if it has one, gets its end, and runs beyond
// those the journal keeps are pruned.
void endRun(const ActionRecord &action);

} // namespace journal

} // namespace host
