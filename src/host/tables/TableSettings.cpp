/*
 * Opens a table through the shared cache and reports four of its SQLite settings as text such as
 * "journal_mode=wal synchronous=1 ". A failed open comes back in the same string, as "cannot open:
 * " and the reason.
 */
#include "host/frontend/TableSettings.h"

#include "tables/Sqlite.h"
#include "tables/TableFileCache.h"

#include "core/Answer.h"

namespace host {

std::string tableConnectionSettings(const std::string &tableFile)
{
    auto opened = tables::TableFileCache::instance().open(tableFile);
    if (!answer(opened))
        return "cannot open: " + opened.reason();
    const std::shared_ptr<tables::TableFile> table = std::move(opened).value();
    std::string settings;
    for (const char *pragma : {"journal_mode", "synchronous", "secure_delete", "cache_size"}) {
        tables::Statement statement(table->db(), std::string("PRAGMA ") + pragma);
        tables::Statement::Use use(statement);
        if (use.step())
            settings += std::string(pragma) + "=" + use.columnText(0) + " ";
    }
    return settings;
}

} // namespace host
