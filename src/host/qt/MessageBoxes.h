#pragma once

#include "host/Desktop.h"

#include <string>
#include <string_view>

class QWidget;

namespace host::qt {

// Shows the host's modal message box of that kind; returns the text of the
// button that closed it: "OK", or "Yes", "No", "Cancel" (Escape) for a
// question, whose default button (Enter) is No.
std::string showMessageBox(QWidget *parent, MessageKind kind, std::string_view caption,
                           std::string_view text);

} // namespace host::qt
