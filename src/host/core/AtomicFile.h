#pragma once

#include <string>
#include <string_view>

namespace host {

// Replaces the file's content with `bytes` so that a crash, a kill or a full
// disk leaves either the old content or the new, never a part: the bytes go
// to a temporary file beside it (the file's name + ".XXXXXX", which no
// listing of "*.FSL" takes for a form), every write's byte count checked,
// fsync, rename over the file, fsync of the directory. A symbolic link is
// followed: its target is replaced. On failure the answer is false with the
// reason in `error`, the old file is left whole and the temporary file is
// removed. A file that is replaced keeps its permission bits.
bool replaceFileAtomically(const std::string &path, std::string_view bytes, std::string &error);

} // namespace host
