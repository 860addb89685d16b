// corvane-samplegen --forms N --aliases K DIR: writes a sample application of
// N forms spread over K aliases, with their tables, for trying the
// workbench on an application of a given size.

#include "cli/ArgumentParser.h"
#include "samplegen/SampleApp.h"

#include "host/Aliases.h"
#include "host/HostError.h"

#include <iostream>

// Parses the command line into a SampleOptions, has generateSampleApp write the application into
// DIR, then reports its size on standard output. The SampleApp filled on the way carries the
// aliases and their directories on to the report and to the optional registration with the alias
// configuration. Errors found here go to standard error with exit status 1, and nothing is
// registered unless generation succeeded.
int main(int argc, char **argv)
{
    CLI::App app("Writes a sample application into DIR: one directory an alias (APP01, APP02, "
                 "...) with its form files, table files and a few other files, and DIR/aliases.txt "
                 "with one NAME=DIR line an alias.",
                 "corvane-samplegen");
    // The literals are joined with CORVANE_VERSION during translation, so that macro must expand
    // to a string literal.
    app.set_version_flag("--version", "corvane-samplegen " CORVANE_VERSION);
    corvane::samplegen::SampleOptions options;
    std::string dir;
    bool saveAliases = false;
    app.add_option("DIR", dir, "where to write it (made when missing)")->required();
    app.add_option("--forms", options.forms, "forms in all")->capture_default_str()->check(CLI::Range(1, 10000000));
    // With at most 99 aliases, the number in a name such as APP01 fits its two digits.
    app.add_option("--aliases", options.aliases, "aliases the forms are spread over")
        ->capture_default_str()
        ->check(CLI::Range(1, 99));
    app.add_option("--objects", options.objectsPerForm, "UI objects a form")
        ->capture_default_str()
        ->check(CLI::Range(1, 10000));
    app.add_option("--methods", options.methodsPerForm, "methods a form")
        ->capture_default_str()
        ->check(CLI::Range(0, 10000));
    app.add_option("--seed", options.seed, "another seed gives other names and texts")->capture_default_str();
    app.add_flag("--save-aliases", saveAliases,
                 "also write the aliases into the alias file, for corvane to find them");
    // The test is whether a status is present, not what it is: a status of 0 also ends the program
    // here.
    if (const auto status = corvane::cli::parseArguments(app, argc, argv))
        return *status;

    corvane::samplegen::SampleApp sample;
    std::string error;
    if (!corvane::samplegen::generateSampleApp(dir, options, sample, error)) {
        std::cerr << "corvane-samplegen: " << error << "\n";
        return 1;
    }
    std::cout << options.forms << " forms in " << sample.aliases.size() << " aliases, "
              << sample.formBytes / 1000 << " KB of form files, in " << sample.root << "\n";
    for (const corvane::samplegen::SampleAlias &alias : sample.aliases) {
        // Without --save-aliases the condition short-circuits and nothing is written. With it, the
        // first alias that fails ends the run with status 1; the sample files and the aliases
        // saved before it are not rolled back here.
        if (saveAliases && !host::AliasConfig::instance().saveAlias(alias.name, alias.directory)) {
            std::cerr << "corvane-samplegen: alias " << alias.name << " cannot be written: "
                      << host::lastError() << "\n";
            return 1;
        }
    }
    if (saveAliases)
        std::cout << "Aliases written to " << host::AliasConfig::instance().configFile() << "\n";
    else
        std::cout << "Aliases in " << sample.aliasList
                  << " (give each with corvane --alias NAME=DIR, or generate with --save-aliases)\n";
    return 0;
}
