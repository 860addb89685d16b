#include "host/Dialogs.h"

#include "host/Desktop.h"

namespace host {

void msgInfo(std::string_view title, std::string_view text)
{
    desktop().message(MessageKind::Info, title, text);
}

void msgStop(std::string_view title, std::string_view text)
{
    desktop().message(MessageKind::Stop, title, text);
}

std::string msgYesNoCancel(std::string_view title, std::string_view text)
{
    return desktop().message(MessageKind::YesNoCancel, title, text);
}

} // namespace host
