#pragma once

#include <cstdint>
#include <string>

struct stat;

namespace host {

// Which file a path named when the host read it, and what it held: a file
// replaced since (our saves rename a new inode over the old one), written
// in place, or only touched, no longer matches.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = -1;
    std::int64_t modifiedNs = 0;
    std::string hash; // contentHash of the bytes; "" when nothing was recorded

    bool isKnown() const { return !hash.empty(); }
    bool sameFileAs(const FileIdentity &other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               modifiedNs == other.modifiedNs;
    }
};

// The file part of the identity from its status; the hash is left to the
// caller, who has the bytes.
FileIdentity fileIdentity(const struct stat &status);

} // namespace host
