/*
 * Turns the arguments after "install" into one call of the installer and reports the result.
 * Parsing ends at the first argument that does not fit. The exit code is 2 for wrong usage, 1 for
 * a failed install with its reason on standard error, and 0 for success.
 */
#include "install/Install.h"

#include "host/Aliases.h"

#include <iostream>

namespace corvane {

namespace {

int usage()
{
    std::cerr << "usage: corvane install [--replace-requests] [--from SOURCE --alias NAME] DIR\n"
                 "  Lays out DIR as a project directory (form files, request tables, help\n"
                 "  table) and writes the alias PROJECT for it. Request rows already in DIR\n"
                 "  are kept unless --replace-requests is given. With --from and --alias,\n"
                 "  lays out any delivered directory under the alias NAME instead.\n";
    return 2;
}

} // namespace

int installCommand(const std::vector<std::string> &args)
{
    bool replaceRequestRows = false;
    std::string source;
    std::string alias;
    std::string dir;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (arg == "--replace-requests") {
            // An option that is the last argument has no value and falls through to the usage
            // text. Otherwise the next argument is taken as the value, even if it starts with a
            // dash. A second directory is also refused.
            replaceRequestRows = true;
        } else if ((arg == "--from" || arg == "--alias") && i + 1 < args.size()) {
            (arg == "--from" ? source : alias) = args[++i];
        } else if (!arg.empty() && arg.front() != '-' && dir.empty()) {
            dir = arg;
        } else {
            return usage();
        }
    }
    // --from and --alias go together: both empty means the project install, both set means a
    // directory under that alias, and one alone is wrong usage.
    if (dir.empty() || source.empty() != alias.empty())
        return usage();

    std::string error;
    const bool ok = source.empty()
        ? installProject(dir, replaceRequestRows, error)
        : installDirectory(source, dir, alias, replaceRequestRows, error);
    if (!ok) {
        std::cerr << "corvane install: " << error << "\n";
        return 1;
    }
    std::cout << "Installed " << dir << " as alias " << (alias.empty() ? "PROJECT" : alias)
              << " in " << host::AliasConfig::instance().configFile() << "\n";
    return 0;
}

} // namespace corvane
