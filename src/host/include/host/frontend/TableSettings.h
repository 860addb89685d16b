#pragma once

#include <string>

namespace host {

// The settings the host's connection to a table file runs with, as
// "journal_mode=wal synchronous=1 secure_delete=2 cache_size=-2048 ": the
// work tables' connections differ from the others' (docs/tables.md). The
// reason when the file cannot be opened as a table.
std::string tableConnectionSettings(const std::string &tableFile);

} // namespace host
