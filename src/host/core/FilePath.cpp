/*
 * Cuts a path at its last slash: "/a/b" gives "/a", "/b" gives "/".
 */
#include "core/FilePath.h"

namespace host {

std::string directoryOf(const std::string &file)
{
    const std::size_t slash = file.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

} // namespace host
