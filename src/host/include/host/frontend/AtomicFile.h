#pragma once

#include <string>
#include <string_view>

namespace host {

// The one atomic replace of a file, for the host and the programs beside it
// (the install). Replaces the file's content with `bytes` through FileReplacement: the old
// content or the new, never a part, the file's mode, owner and group kept
// (0666 less the umask for a new file), a file that could not be written in
// place refused. On failure the answer is false with the reason in `error`,
// the old file is left whole and the temporary file is removed; a true
// answer may still carry "saved, but not confirmed on disk" in `error`.
bool replaceFileAtomically(const std::string &path, std::string_view bytes, std::string &error);

} // namespace host
