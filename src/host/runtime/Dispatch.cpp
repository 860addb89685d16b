/*
 * Delivers events to a form's handlers and contains what they throw. deliver calls the prefilter,
 * the target's handler and the default action in turn, and callHandler puts the form on the stack
 * that codeForm reads for as long as a handler runs. Exceptions end in runGuarded as an error box,
 * except ActionStopped, which travels up to the outermost handler. A Delivery counts the events
 * under way on a form, so that a close from inside a handler is finished when the last of them
 * ends.
 */
#include "runtime/Dispatch.h"

#include "runtime/ActionScope.h"
#include "runtime/Dialogs.h"
#include "runtime/RunningForm.h"

#include "forms/FormInstance.h"

#include "core/Progress.h"
#include "core/Stop.h"

#include "host/HostError.h"

#include <vector>

namespace host {

namespace {

std::vector<FormInstance *> &codeStack()
{
    static std::vector<FormInstance *> stack;
    return stack;
}

class CodeScope {
public:
    explicit CodeScope(FormInstance &form) { codeStack().push_back(&form); }
    ~CodeScope() { codeStack().pop_back(); }
    CodeScope(const CodeScope &) = delete;
    CodeScope &operator=(const CodeScope &) = delete;
};

// Keeps a form's running state alive while one of its events is delivered.
class Delivery {
public:
    explicit Delivery(std::shared_ptr<FormInstance> form) : m_form(std::move(form))
    {
        ++m_form->running->dispatchDepth;
    }
    // With an event delivered from inside a handler of the same form the depth is 2; a close there
    // leaves the state in place, and the outer delivery, on bringing the depth to 0, finishes it.
    ~Delivery()
    {
        if (--m_form->running->dispatchDepth == 0 && m_form->running->closed)
            finishClose(m_form);
    }
    Delivery(const Delivery &) = delete;
    Delivery &operator=(const Delivery &) = delete;

private:
    std::shared_ptr<FormInstance> m_form;
};

const Handler *handlerFor(const RunningForm &running, int objectId, EventKind kind)
{
    auto it = running.handlers.find({objectId, kind});
    return it == running.handlers.end() ? nullptr : &it->second;
}

// A handler called from outside any handler is a run of its own, whose
// progress the status line shows.
class ProgressRun {
public:
    // Must be made before callHandler pushes its CodeScope: codeForm() is then nullptr just for a
    // handler that no other handler encloses.
    ProgressRun() : m_outermost(!codeForm())
    {
        if (m_outermost)
            beginProgress();
    }
    ~ProgressRun()
    {
        if (m_outermost)
            endProgress();
    }
    ProgressRun(const ProgressRun &) = delete;
    ProgressRun &operator=(const ProgressRun &) = delete;
    bool outermost() const { return m_outermost; }

private:
    bool m_outermost;
};

// The user's stop unwinds every handler up to the outermost, where the
// action ends as stopped.
void callHandler(FormInstance &form, const Handler &handler, Event &event)
{
    const ProgressRun run;
    try {
        // Lives inside the try, so the form is off the stack again before a stop is dealt with
        // below.
        CodeScope scope(form);
        runGuarded([&] { handler(event); });
    } catch (const ActionStopped &) {
        if (!run.outermost())
            throw;
        endUnwindingForStop();
        ActionScope::markStopped();
    }
}

bool isActionStopped()
{
    const ActionRecord *action = runningAction();
    return action && action->state == ActionState::Stopped;
}

} // namespace

FormInstance *codeForm()
{
    return codeStack().empty() ? nullptr : codeStack().back();
}

void showHostError(std::string_view reason)
{
    try {
        showMessage(MessageKind::HostError, "Host Error", reason);
    } catch (...) {
        // A desktop that fails to show the error has nothing better to offer.
    }
}

void runGuarded(const std::function<void()> &code)
{
    try {
        code();
    } catch (const ActionStopped &) {
        // Caught ahead of the general cases, which would otherwise show the user's stop as an
        // unexpected failure and end it here.
        throw;
    } catch (const HostError &error) {
        showHostError(error.what());
    } catch (const std::exception &error) {
        showHostError(std::string("unexpected failure: ") + error.what());
    } catch (...) {
        showHostError("unexpected failure");
    }
}

bool deliver(const std::shared_ptr<FormInstance> &form, EventKind kind, int targetId,
             const std::function<void()> &defaultAction, std::string menuChoice)
{
    if (!form->running || form->running->closed)
        return false;
    Delivery delivery(form);
    const RunningForm &running = *form->running;
    const UIObject target(form, targetId);

    bool defaultRan = false;
    const auto runDefault = [&] {
        if (defaultRan || running.closed)
            return;
        // Set before the action runs, so a default action that leads back here does not run twice.
        // Both events below share this lambda, so a default run by the prefilter is not repeated
        // later.
        defaultRan = true;
        if (defaultAction && !isActionStopped())
            runGuarded(defaultAction);
    };
    bool disabled = false;

    // For the form as target this lookup would find the same handler as the one below and call it
    // twice.
    const Handler *filter = targetId != 0 ? handlerFor(running, 0, kind) : nullptr;
    if (filter) {
        Event event(kind, target, true, menuChoice);
        event.setDefaultAction(runDefault);
        callHandler(*form, *filter, event);
        disabled = event.isDefaultDisabled();
    }
    const Handler *own = handlerFor(running, targetId, kind);
    // Asked again because the prefilter may have closed the form or the user may have stopped the
    // action meanwhile.
    if (own && !running.closed && !isActionStopped()) {
        Event event(kind, target, false, menuChoice);
        event.setDefaultAction(runDefault);
        // The target's handler starts from the prefilter's decision, and the flag read back after
        // it is the one that counts.
        if (disabled)
            event.disableDefault();
        callHandler(*form, *own, event);
        disabled = event.isDefaultDisabled();
    }
    if (!disabled)
        runDefault();
    return defaultRan;
}

void finishClose(const std::shared_ptr<FormInstance> &form)
{
    // The module goes first: its handlers may hold cursors on the form's tables.
    form->running->module.reset();
    form->running.reset();
}

} // namespace host
