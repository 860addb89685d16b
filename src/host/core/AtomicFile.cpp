#include "host/frontend/AtomicFile.h"

#include "core/FileReplacement.h"

namespace host {

bool replaceFileAtomically(const std::string &path, std::string_view bytes, std::string &error)
{
    FileReplacement replacement(path);
    return replacement.create(error) && replacement.write(bytes, error) && replacement.commit(error);
}

} // namespace host
