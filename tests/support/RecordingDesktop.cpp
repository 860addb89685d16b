/*
 * Stands in for the host's desktop by turning each call into an entry of one ordered list, which
 * tests compare as a whole. Construction registers the object and destruction clears the
 * registration, without bringing back a desktop set earlier.
 */
#include "RecordingDesktop.h"

namespace corvane::testing {

namespace {

std::string kindName(host::MessageKind kind)
{
    switch (kind) {
    case host::MessageKind::Info:
        return "info";
    case host::MessageKind::Stop:
        return "stop";
    case host::MessageKind::YesNoCancel:
        return "question";
    case host::MessageKind::HostError:
        return "error";
    }
    return "?";
}

} // namespace

RecordingDesktop::RecordingDesktop()
{
    host::setDesktop(this);
}

RecordingDesktop::~RecordingDesktop()
{
    host::setDesktop(nullptr);
}

std::string RecordingDesktop::message(host::MessageKind kind, std::string_view caption,
                                      std::string_view text)
{
    shown.push_back({kindName(kind), std::string(caption), std::string(text)});
    // Only a question takes the prepared answer; the other kinds get "OK".
    return kind == host::MessageKind::YesNoCancel ? answer : "OK";
}

int RecordingDesktop::openTableView(const std::string &tablePath, const std::string &title)
{
    shown.push_back({"tableview", title, tablePath});
    // Ids count up from 1, so two views opened in turn get 1 and 2.
    return m_nextView++;
}

void RecordingDesktop::waitTableView(int)
{
}

void RecordingDesktop::closeTableView(int)
{
}

void RecordingDesktop::arrayView(std::string_view title, const std::vector<std::string> &values)
{
    std::string joined;
    // The values "A" and "B" are recorded as "A|B".
    for (const std::string &value : values)
        joined += (joined.empty() ? "" : "|") + value;
    shown.push_back({"arrayview", std::string(title), joined});
}

} // namespace corvane::testing
