/*
 * Takes a FileReplacement through create, write and commit, stopping at the first failure; the
 * early return destroys it, which removes the temporary file.
 */
#include "core/AtomicFile.h"

#include "core/Answer.h"
#include "core/FileReplacement.h"

#include "host/frontend/AtomicFile.h"

namespace host {

Result<std::string> replaceFileAtomically(const std::string &path, std::string_view bytes)
{
    FileReplacement replacement(path);
    if (Result<> created = replacement.create(); !created)
        return std::move(created).failure();
    if (Result<> written = replacement.write(bytes); !written)
        return std::move(written).failure();
    return replacement.commit();
}

bool replaceFileAtomically(const std::string &path, std::string_view bytes, std::string &error)
{
    Result<std::string> replaced = replaceFileAtomically(path, bytes);
    // A success can still carry a note, so error may be filled while the answer is true.
    if (replaced && !replaced->empty())
        error = *replaced;
    return answer(replaced, error);
}

} // namespace host
