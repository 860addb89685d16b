#include "runtime/Dialogs.h"

#include "tables/TableFileCache.h"

#include "host/Dialogs.h"

namespace host {

std::string showMessage(MessageKind kind, std::string_view caption, std::string_view text)
{
    tables::TableFileCache::instance().endReadSnapshots();
    return desktop().message(kind, caption, text);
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
