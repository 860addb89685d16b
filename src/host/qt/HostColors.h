#pragma once

#include "host/Forms.h"

#include <QColor>

namespace host::qt {

// The host colour as Qt draws it; an invalid QColor for Transparent.
QColor toQColor(Color color);

} // namespace host::qt
