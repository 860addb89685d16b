#pragma once

#include "runtime/RunningForm.h"

#include "host/frontend/Session.h"

#include "host/Forms.h"

#include <memory>
#include <string>
#include <string_view>

namespace host {

// Opens a form to run: its design is read, its tables opened, its module
// bound, its open event delivered and, unless hidden, it is shown. The
// handle names the form when it opened.
Session::OpenOutcome openRunningForm(Form &handle, std::string_view name, WindowStyle style);

// Shows a hidden form: it becomes the active form (arrive, setFocus).
Result<> showRunningForm(const std::shared_ptr<FormInstance> &form);

// Gives the form the focus: the active form departs, this one arrives and
// gets setFocus; setFocus alone when it is the active form already.
void activate(const std::shared_ptr<FormInstance> &form);

// Opens again the form's tables that could not be shown (FormData), and
// tells the front ends what they show now.
void pickUpTables(const std::shared_ptr<FormInstance> &form);

// The running state of the handle's form; raises a host error when the form
// does not run.
RunningForm &runningForm(const std::shared_ptr<FormInstance> &form);

// Tells the front ends what a change of records did to the form: the frames'
// rows, the bound fields whose shown value changed, edit mode.
class DataChange {
public:
    explicit DataChange(std::shared_ptr<FormInstance> form);
    ~DataChange();
    DataChange(const DataChange &) = delete;
    DataChange &operator=(const DataChange &) = delete;

private:
    std::shared_ptr<FormInstance> m_form;
    std::vector<std::pair<int, std::string>> m_values;
    bool m_edit = false;
};

} // namespace host
