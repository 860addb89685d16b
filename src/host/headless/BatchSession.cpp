/*
 * Drives the shared Session without a user, with a batch desktop installed for as long as the
 * BatchSession lives. Its actions return true or false and give the reason for a failure through a
 * string, which success leaves untouched. Object names are looked up in the form that is active at
 * the time of the call.
 */
#include "headless/BatchSession.h"

#include "host/frontend/Session.h"

#include "host/Forms.h"
#include "host/HostError.h"

#include <functional>

namespace host::headless {

namespace {

Session &session()
{
    return Session::instance();
}

bool done(const ActionResult &result, std::string &reason)
{
    if (!result.ok)
        reason = result.reason;
    return result.ok;
}

bool onObject(const std::string &object, std::string &reason,
              const std::function<ActionResult(const Form &, int)> &action)
{
    const Form form = session().activeForm();
    if (!form.isAssigned()) {
        reason = "no form is open";
        return false;
    }
    // Looking up the object or running the action may throw HostError; it becomes a reason here,
    // so callers see one kind of failure.
    try {
        return done(action(form, form.object(object).id()), reason);
    } catch (const HostError &error) {
        reason = error.what();
        return false;
    }
}

} // namespace

BatchSession::BatchSession(BatchOptions options)
    : m_desktop(std::move(options)), m_previous(&host::desktop())
{
    // The earlier desktop was read in the initializer list, before this call replaces it.
    setDesktop(&m_desktop);
}

BatchSession::~BatchSession()
{
    // The forms close while the batch desktop is still installed, so dialogs shown during closing
    // go to it. The earlier desktop must be back before m_desktop is destroyed, or the host would
    // keep a dangling pointer.
    session().closeAll();
    setDesktop(m_previous);
}

bool BatchSession::open(const std::string &form, std::string &reason)
{
    switch (session().openForm(form, WinStyleDefault)) {
    case Session::OpenOutcome::Opened:
        return true;
    case Session::OpenOutcome::Canceled:
        reason = form + " did not open";
        return false;
    case Session::OpenOutcome::Failed:
        reason = lastError();
        return false;
    }
    return false;
}

bool BatchSession::chooseMenu(const std::string &text, std::string &reason)
{
    return done(session().chooseMenu(text), reason);
}

bool BatchSession::setChecked(const std::string &object, bool checked, std::string &reason)
{
    return onObject(object, reason,
                    [&](const Form &form, int id) { return session().setChecked(form, id, checked); });
}

bool BatchSession::press(const std::string &object, std::string &reason)
{
    return onObject(object, reason, [](const Form &form, int id) { return session().press(form, id); });
}

} // namespace host::headless
