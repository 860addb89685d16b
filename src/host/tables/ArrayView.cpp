/*
 * Runs beforeWaitingForUser first, then hands the title and values to the desktop's array view.
 */
#include "host/Array.h"

#include "tables/UserWait.h"

#include "host/Desktop.h"

namespace host {

void viewArray(std::string_view title, const std::vector<std::string> &values)
{
    tables::beforeWaitingForUser();
    desktop().arrayView(title, values);
}

} // namespace host
