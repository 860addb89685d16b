#pragma once

#include "core/FileIdentity.h"

#include <string>
#include <string_view>

namespace host {

// What replacing a form's file came to.
struct FormReplaceResult {
    enum class Outcome {
        Replaced,
        Unchanged, // written with the bytes the file held: no change
        Refused,   // the file is not the one expected: nothing written
        Failed,    // nothing written (or, for a rename whose sync failed, see reason)
    };
    Outcome outcome = Outcome::Failed;
    std::string oldHash;
    std::string newHash;
    FileIdentity written; // the file now in place, for Replaced and Unchanged
    std::string reason;   // for Refused and Failed ("PATH: ..."); a warning otherwise
};

// Replaces the form's file with `bytes` through the one atomic replace, when
// it is still the file `expected` describes (same inode, size, modification
// time and content): the check, the journal's keeping of the old file and
// the replace happen under the form's lock, so no other program can change
// the file between them. A file that changed is refused with "PATH: changed
// on disk since it was loaded".
FormReplaceResult replaceFormFile(std::string_view form, const std::string &path,
                                  const FileIdentity &expected, std::string_view bytes);

} // namespace host
