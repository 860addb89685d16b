#include "host/Array.h"

#include "tables/TableFileCache.h"

#include "host/Desktop.h"

namespace host {

void viewArray(std::string_view title, const std::vector<std::string> &values)
{
    tables::TableFileCache::instance().endReadSnapshots();
    desktop().arrayView(title, values);
}

} // namespace host
