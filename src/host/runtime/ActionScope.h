#pragma once

#include "host/frontend/ActionRecord.h"

#include <string>
#include <string_view>

namespace host {

// Begins a user action for its lifetime. Scopes nest: only the outermost
// begins and ends the record, so an action that causes others (a press
// that focuses a form first) is one action.
class ActionScope {
public:
    explicit ActionScope(std::string origin);
    ~ActionScope();
    ActionScope(const ActionScope &) = delete;
    ActionScope &operator=(const ActionScope &) = delete;

    // The user stopped the action: its record ends as stopped.
    static void markStopped();
};

// What the host records during a user action; each does nothing outside
// one. A form is named as the system named it and by its file.
void recordFormSeen(std::string_view form, std::string_view path);
void recordFormOutcome(std::string_view form, std::string_view path, FormOutcome outcome,
                       FormStep step, std::string_view reason = {}, std::string_view oldHash = {},
                       std::string_view newHash = {});
void recordBox(MessageKind kind, std::string_view caption, std::string_view text,
               std::string_view answer);
void recordProblem(std::string_view reason);
void recordRename(std::string_view form, std::string_view oldPath, std::string_view oldName,
                  std::string_view newName);
// The host's reason for the failure that the system's stop box reports, as
// a problem, unless the record has it already (see core/FailureNote.h).
void recordNotedFailure();

} // namespace host
