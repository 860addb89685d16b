/*
 * Passes the front end's calls on to the one shared FormReadAhead, hiding its header.
 */
#include "host/frontend/ReadAhead.h"

#include "forms/FormReadAhead.h"

namespace host {

void setReadAheadObserver(ReadAheadObserver observer)
{
    FormReadAhead::instance().setReadObserver(std::move(observer));
}

void waitUntilReadAhead()
{
    FormReadAhead::instance().waitUntilRead();
}

} // namespace host
