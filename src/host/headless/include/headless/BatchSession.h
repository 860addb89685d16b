#pragma once

#include "headless/BatchDesktop.h"

#include <string>

namespace host::headless {

// A user at the batch desktop: opens one form and acts on it as a user
// does, through the same entry points as the desktops. Every form still open
// is closed, and the previous desktop restored, when it goes.
class BatchSession {
public:
    explicit BatchSession(BatchOptions options);
    ~BatchSession();
    BatchSession(const BatchSession &) = delete;
    BatchSession &operator=(const BatchSession &) = delete;

    // False with the reason when the form cannot be read or bound, or when
    // its open handler refused to open (the boxes it showed went to the
    // message lines).
    bool open(const std::string &form, std::string &reason);
    // Each of these is one user action on the open form; false with the
    // reason when the action could not be done at all (no such object, not
    // on the page shown). What the system did is the action's record
    // (lastAction()).
    bool chooseMenu(const std::string &text, std::string &reason);
    bool setChecked(const std::string &object, bool checked, std::string &reason);
    bool press(const std::string &object, std::string &reason);

    const BatchDesktop &desktop() const { return m_desktop; }

private:
    BatchDesktop m_desktop;
    Desktop *m_previous;
};

} // namespace host::headless
