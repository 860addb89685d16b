/*
 * Ends the shared read snapshots, then releases the write locks.
 */
#include "tables/UserWait.h"

#include "tables/TableFileCache.h"
#include "tables/WriteLocks.h"

namespace host::tables {

void beforeWaitingForUser()
{
    TableFileCache::instance().endReadSnapshots();
    WriteLocks::instance().releaseAll();
}

} // namespace host::tables
