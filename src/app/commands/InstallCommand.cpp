// corvane install [--replace-requests] [--from SOURCE --alias NAME] DIR: lays
// out a project directory (or any delivered directory) and writes its alias.

#include "commands/Command.h"

#include "install/Install.h"

#include "host/Aliases.h"

#include <iostream>
#include <memory>

namespace corvane {

namespace {

// Filled by CLI11 while parsing. source and alias stay empty unless --from and --alias are given,
// and install tells its two modes apart by that.
struct InstallOptions {
    std::string dir;
    bool replaceRequestRows = false;
    std::string source;
    std::string alias;
};

int install(const InstallOptions &options)
{
    std::string error;
    // Without --from the delivered project itself is laid out; with it, the named directory under
    // the chosen alias. Both calls honour --replace-requests and explain a failure through error,
    // which gives status 1.
    const bool ok = options.source.empty()
        ? installProject(options.dir, options.replaceRequestRows, error)
        : installDirectory(options.source, options.dir, options.alias, options.replaceRequestRows, error);
    if (!ok) {
        std::cerr << "corvane install: " << error << "\n";
        return 1;
    }
    std::cout << "Installed " << options.dir << " as alias "
              << (options.alias.empty() ? "PROJECT" : options.alias) << " in "
              << host::AliasConfig::instance().configFile() << "\n";
    return 0;
}

} // namespace

CommandRun defineInstall(CLI::App &command)
{
    auto options = std::make_shared<InstallOptions>();
    command.footer("Lays out DIR as a project directory (the delivered form files, the "
                        "request tables and the help table) and writes the alias PROJECT for it "
                        "into the alias file. Request rows already in DIR are kept unless "
                        "--replace-requests is given. With --from and --alias, lays out any "
                        "delivered directory under the alias NAME instead.");
    // Its --alias is the name to write, not the program's NAME=DIR.
    command.fallthrough(false);
    command.add_option("DIR", options->dir, "the directory to lay out")->required();
    command.add_flag("--replace-requests", options->replaceRequestRows,
                     "build the request tables anew, empty, dropping their rows");
    CLI::Option *from = command.add_option("--from", options->source, "the delivered directory to lay out")
                            ->type_name("SOURCE");
    CLI::Option *alias = command.add_option("--alias", options->alias, "the alias to write for DIR")
                             ->type_name("NAME");
    // Each option needs the other, so --from or --alias alone is refused while parsing, with
    // status 2, and install never has a source directory without an alias to write for it.
    from->needs(alias);
    alias->needs(from);
    // The callable shares ownership of the options, which keeps them alive from parsing until the
    // command runs.
    return [options] { return install(*options); };
}

} // namespace corvane
