/*
 * Keeps sorted lists of form file names for a few directories and answers which files follow a
 * given one. Listings arrive through remember(), or are read from disk by after() when it has none
 * for the directory. Both ways pass formFilesOnly(), whose sort the binary search in after()
 * depends on, and end in keep(), which holds the most recent listing at the front.
 */
#include "tables/ListedFormFiles.h"

#include "tables/DirectoryFiles.h"
#include "tables/FilePaths.h"

#include <algorithm>
#include <iterator>

namespace host::tables {

namespace {

// The directory a catalogue is loading forms from, and the one listed last.
constexpr std::size_t kDirectoriesKept = 2;

bool isFormFileName(std::string_view name)
{
    // Shorter names would make the subtraction below wrap round.
    if (name.size() < 4)
        return false;
    const std::string_view extension = name.substr(name.size() - 4);
    return equalsIgnoringCase(extension, ".FSL") || equalsIgnoringCase(extension, ".FDL");
}

} // namespace

ListedFormFiles &ListedFormFiles::instance()
{
    static ListedFormFiles listings;
    return listings;
}

std::vector<std::string> ListedFormFiles::formFilesOnly(std::vector<std::string> names)
{
    std::erase_if(names, [](const std::string &name) { return !isFormFileName(name); });
    std::sort(names.begin(), names.end());
    names.shrink_to_fit();
    return names;
}

void ListedFormFiles::remember(const std::string &directory, std::vector<std::string> names)
{
    // The emptiness test comes after filtering, so a listing of other kinds of files does not
    // displace an earlier one.
    names = formFilesOnly(std::move(names));
    if (!names.empty())
        keep({directory, std::move(names)});
}

void ListedFormFiles::keep(Listing listing)
{
    // The directory's older listing goes first, so that a directory is held once and a refresh
    // does not push out another. With A, B held, keeping B gives B, A; keeping C gives C, A.
    std::erase_if(m_listings, [&](const Listing &kept) { return kept.directory == listing.directory; });
    if (m_listings.size() >= kDirectoriesKept)
        m_listings.pop_back();
    m_listings.insert(m_listings.begin(), std::move(listing));
}

std::vector<std::string> ListedFormFiles::after(std::string_view path, std::size_t count)
{
    // The slash stays with the directory, as the stored listings have it: "/d/B.FSL" splits into
    // "/d/" and "B.FSL".
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos || !isFormFileName(path.substr(slash + 1)))
        return {};
    const std::string_view directory = path.substr(0, slash + 1);
    const std::string_view name = path.substr(slash + 1);
    auto found = std::find_if(m_listings.begin(), m_listings.end(),
                              [&](const Listing &kept) { return kept.directory == directory; });
    if (found != m_listings.end()) {
        std::rotate(m_listings.begin(), found, std::next(found)); // now the most recent
    } else {
        // Listed as a listing of files of this kind would list them; a
        // directory that cannot be read is remembered without files.
        std::string fileSpec = "*";
        // The pattern takes the extension of the file asked about, such as "*.FSL", so a listing
        // made here is for that one extension.
        fileSpec.append(name.substr(name.size() - 4));
        auto listed = listDirectoryFiles(std::string(directory), fileSpec);
        std::vector<std::string> names = listed ? std::move(listed).value() : std::vector<std::string>();
        keep({std::string(directory), formFilesOnly(std::move(names))});
    }
    const std::vector<std::string> &names = m_listings.front().names;
    // Both branches above leave the wanted listing at the front. The name must match exactly,
    // letter case included.
    auto at = std::lower_bound(names.begin(), names.end(), name,
                               [](const std::string &a, std::string_view b) { return a < b; });
    if (at == names.end() || *at != name)
        return {};
    std::vector<std::string> paths;
    // The first increment skips the file itself: with A, B, C, D listed, asking after B with a
    // count of 1 gives C alone.
    for (++at; at != names.end() && paths.size() < count; ++at)
        paths.push_back(std::string(directory) + *at);
    return paths;
}

} // namespace host::tables
