/*
 * Returns the host to its starting state; forms are closed first, so that tables this leaves idle
 * are released too.
 */
#include "host/frontend/Session.h"

#include "tables/TableFileCache.h"

#include "core/Stop.h"

#include "host/Aliases.h"
#include "host/frontend/Reset.h"

namespace host {

void resetHost()
{
    Session::instance().closeAll();
    clearStopRequest();
    releaseIdleTables();
    AliasConfig::instance().load();
}

void releaseIdleTables()
{
    tables::TableFileCache::instance().releaseIdle();
}

} // namespace host
