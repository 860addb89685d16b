#pragma once

#include <functional>

namespace host::qt {

// Every call from a Qt slot or event handler into the host core goes through
// here: an exception must never unwind through Qt's event loop. What escapes
// the core is shown to the user as a host error dialog.
void guarded(const std::function<void()> &call) noexcept;

} // namespace host::qt
