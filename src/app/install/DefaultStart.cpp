/*
 * Picks the form to open at start: the project's own if it is there, else a delivered copy staged
 * in a temporary directory. The constructor leaves either m_form or m_error set, and the staged
 * copy lasts as long as the object.
 */
#include "install/DefaultStart.h"

#include "install/Install.h"

#include "host/Aliases.h"
#include "host/Strings.h"
#include "host/Tables.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace corvane {

namespace {

bool projectHoldsMainForm()
{
    const std::string dir = host::getAliasPath("PROJECT");
    return !host::isBlank(dir) &&
        (host::isFile(dir + "CORV&APP.FSL") || host::isFile(dir + "CORV&APP.FDL"));
}

} // namespace

DefaultStart::DefaultStart()
{
    if (projectHoldsMainForm()) {
        m_form = ":PROJECT:CORV&APP";
        return;
    }
    const std::string source = deliveredProjectDir();
    if (source.empty()) {
        m_error = "the delivered project directory is not installed beside the program";
        return;
    }
    // mkdtemp replaces the six X's in place, so the string must be writable.
    std::string pattern = (fs::temp_directory_path() / "corvane-start-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        m_error = "cannot make a temporary directory";
        return;
    }
    // Recorded before the install, so the destructor also removes a partly filled directory.
    m_stagedDir = pattern;
    if (!installDirectory(source, m_stagedDir, "", false, m_error))
        return;
    m_form = (fs::path(m_stagedDir) / "CORV&APP.FSL").string();
}

DefaultStart::~DefaultStart()
{
    if (m_stagedDir.empty())
        return;
    std::error_code ignored;
    fs::remove_all(m_stagedDir, ignored);
}

} // namespace corvane
