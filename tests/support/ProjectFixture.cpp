/*
 * Gives each test a freshly installed project and an alias configuration of its own. Construction
 * points CORVANE_ALIASES at a file in the temporary root, reloads the process-wide AliasConfig and
 * then installs; destruction puts the variable back and reloads. The alias state is shared by the
 * whole process, so two fixtures alive at once would overwrite each other's settings.
 */
#include "ProjectFixture.h"

#include "install/Install.h"

#include "host/Aliases.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace corvane::testing {

InstalledProject::InstalledProject()
{
    // Copied before setenv, which may invalidate the pointer getenv returned; the flag tells an
    // unset variable from an empty one.
    if (const char *previous = std::getenv("CORVANE_ALIASES")) {
        m_previousAliases = previous;
        m_hadPreviousAliases = true;
    }
    fs::create_directory(scratch());
    ::setenv("CORVANE_ALIASES", m_root.file("aliases.ini").c_str(), 1);
    host::AliasConfig::instance().load();
    std::string error;
    if (!installProject(dir(), false, error))
        throw std::runtime_error("installProject: " + error);
}

InstalledProject::~InstalledProject()
{
    if (m_hadPreviousAliases)
        ::setenv("CORVANE_ALIASES", m_previousAliases.c_str(), 1);
    else
        ::unsetenv("CORVANE_ALIASES");
    // Runs after the variable is restored, since the reload follows it.
    host::AliasConfig::instance().load();
}

std::string InstalledProject::file(const std::string &name) const
{
    return (fs::path(dir()) / name).string();
}

void InstalledProject::forgetAliases()
{
    ::setenv("CORVANE_ALIASES", m_root.file("no-aliases.ini").c_str(), 1);
    host::AliasConfig::instance().load();
}

void InstalledProject::pointProjectAt(const std::string &directory)
{
    host::AliasConfig::instance().setOverride("PROJECT", directory);
}

void InstalledProject::replaceByJunk(const std::string &name) const
{
    // A new file renamed over the old one, as an editor or a copy would.
    const std::string junk = file(name) + ".junk";
    std::ofstream(junk, std::ios::trunc) << "this is not a table\n";
    fs::rename(junk, file(name));
}

} // namespace corvane::testing
