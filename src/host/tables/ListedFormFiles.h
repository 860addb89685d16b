#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host::tables {

// The form files (*.FSL, *.FDL) of each directory as the host's listing of
// database files last wrote them into a table, in that table's order. A
// catalogue loads its forms in the order of such a listing, so the form
// loader reads ahead along it. A directory that no listing of this process
// saw (its catalogue of forms was made by an earlier run) is listed the
// same way when first asked about. Only what a listing saw: the files may
// have changed since. Only the directories last asked about or listed are
// kept, so that what is held does not grow with the application. Used on
// the system's thread only.
class ListedFormFiles {
public:
    static ListedFormFiles &instance();

    // The names listed in a directory ("/dir/"), in any order; a listing
    // without form files leaves the directory's last one as it was.
    void remember(const std::string &directory, std::vector<std::string> names);
    // Up to `count` paths of the form files listed after the file at `path`
    // in its directory's last listing; none when that listing lacks it.
    std::vector<std::string> after(std::string_view path, std::size_t count);

private:
    struct Listing {
        std::string directory;
        // In byte order: the order of the listing's key (its DBName, the
        // same for the whole listing, then TableName).
        std::vector<std::string> names;
    };
    static std::vector<std::string> formFilesOnly(std::vector<std::string> names);
    // Makes the directory's listing the most recent one, dropping the oldest.
    void keep(Listing listing);

    // The most recent first.
    std::vector<Listing> m_listings;
};

} // namespace host::tables
