#pragma once

#include "host/frontend/TableSelection.h"

#include <string>

namespace host {

// Writes the rows the selection shows, in its order, to a CSV file
// (RFC 4180: a header of the field names, CRLF line ends, UTF-8 as the
// table holds it). The file is replaced atomically: a failure or a stop by
// the progress leaves what was there. False with the reason in `error`.
bool exportCsv(TableSelection &selection, const std::string &file,
               const TableSelection::Progress &progress, std::string &error);

} // namespace host
