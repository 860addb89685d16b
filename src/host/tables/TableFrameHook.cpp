/*
 * Keeps one hook for the whole program in a function-local static, empty until the first install
 * replaces it.
 */
#include "tables/TableFrameHook.h"

namespace host::tables {

namespace {
TableFrameHook &installed()
{
    static TableFrameHook hook;
    return hook;
}
} // namespace

void setTableFrameHook(TableFrameHook hook)
{
    installed() = std::move(hook);
}

const TableFrameHook &tableFrameHook()
{
    return installed();
}

} // namespace host::tables
