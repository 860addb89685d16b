#include "runtime/Dispatch.h"

#include "runtime/Dialogs.h"
#include "core/Progress.h"
#include "runtime/RunningForm.h"

#include "forms/FormInstance.h"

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

void callHandler(FormInstance &form, const Handler &handler, Event &event)
{
    // A handler called from outside any handler is a run of its own, whose
    // progress the status line shows.
    if (!codeForm())
        beginProgress();
    {
        CodeScope scope(form);
        runGuarded([&] { handler(event); });
    }
    if (!codeForm())
        endProgress();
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
        defaultRan = true;
        if (defaultAction)
            runGuarded(defaultAction);
    };
    bool disabled = false;

    const Handler *filter = targetId != 0 ? handlerFor(running, 0, kind) : nullptr;
    if (filter) {
        Event event(kind, target, true, menuChoice);
        event.setDefaultAction(runDefault);
        callHandler(*form, *filter, event);
        disabled = event.isDefaultDisabled();
    }
    const Handler *own = handlerFor(running, targetId, kind);
    if (own && !running.closed) {
        Event event(kind, target, false, menuChoice);
        event.setDefaultAction(runDefault);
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
