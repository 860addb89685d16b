#pragma once

#include "host/frontend/Result.h"

#include <string>
#include <string_view>

namespace host {

// The host's one atomic replace of a file (see host/frontend/AtomicFile.h
// for what it keeps and refuses). Ok with the commit's note: empty, or
// "saved, but not confirmed on disk: ..." when the directory sync failed.
Result<std::string> replaceFileAtomically(const std::string &path, std::string_view bytes);

} // namespace host
