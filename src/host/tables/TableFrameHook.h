#pragma once

#include <functional>
#include <optional>
#include <string>

namespace host {
class UIObject;
}

namespace host::tables {

// Where a table frame of an open form stands: its table (alias notation or
// path) and its current record number (0 when its table has no records).
struct TableFramePosition {
    std::string table;
    long recNo = 0;
};

// How TCursor::attach learns where a table frame stands. The running forms
// install the hook; it answers nullopt, with the reason in lastError(), for
// an object that is not a table frame or a form that is not running.
using TableFrameHook = std::function<std::optional<TableFramePosition>(const UIObject &tableFrame)>;

void setTableFrameHook(TableFrameHook hook);
// The hook installed, or an empty function before any is.
const TableFrameHook &tableFrameHook();

} // namespace host::tables
