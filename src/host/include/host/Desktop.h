#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host {

enum class MessageKind { Info, Stop, YesNoCancel, HostError };

// What the host core asks of a front end (the Qt desktop or the headless
// desktop). Every call is made on the thread that runs the handlers.
class Desktop {
public:
    virtual ~Desktop() = default;

    // A modal message box; returns the text of the button that closed it.
    virtual std::string message(MessageKind kind, std::string_view caption,
                                std::string_view text) = 0;

    // Table views: open answers an id (negative when it cannot show the
    // table, with the reason in lastError()); wait returns when the user has
    // closed it; close is for a view the user has not closed yet.
    virtual int openTableView(const std::string &tablePath, const std::string &title) = 0;
    virtual void waitTableView(int id) = 0;
    virtual void closeTableView(int id) = 0;

    // The modal array view.
    virtual void arrayView(std::string_view title, const std::vector<std::string> &values) = 0;

    // What the host is doing during a long run; "" when it is idle again.
    // Front ends keep their windows painted here.
    virtual void status(std::string_view text) = 0;
};

// The desktop in use; a silent one that answers "Cancel" until one is set.
Desktop &desktop();
void setDesktop(Desktop *desktop);

} // namespace host
