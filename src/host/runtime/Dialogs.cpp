/*
 * Shows message boxes through the desktop and records each one with its answer; the three msg
 * functions only choose the kind.
 */
#include "runtime/Dialogs.h"

#include "runtime/ActionScope.h"

#include "tables/UserWait.h"

#include "host/Dialogs.h"

namespace host {

std::string showMessage(MessageKind kind, std::string_view caption, std::string_view text)
{
    tables::beforeWaitingForUser();
    std::string answer = desktop().message(kind, caption, text);
    recordBox(kind, caption, text, answer);
    // Follows recordBox, so the record holds the stop box before the host's reason for it.
    if (kind == MessageKind::Stop)
        recordNotedFailure();
    return answer;
}

void msgInfo(std::string_view title, std::string_view text)
{
    showMessage(MessageKind::Info, title, text);
}

void msgStop(std::string_view title, std::string_view text)
{
    showMessage(MessageKind::Stop, title, text);
}

std::string msgYesNoCancel(std::string_view title, std::string_view text)
{
    return showMessage(MessageKind::YesNoCancel, title, text);
}

} // namespace host
