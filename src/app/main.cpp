#include "CommandLine.h"

#include "headless/ScriptRunner.h"
#include "install/Install.h"
#include "mainwindow/RegisterModules.h"

#include "host/Aliases.h"

#include <fstream>
#include <iostream>

namespace {

int usage(const std::string &error)
{
    std::cerr << "corvane: " << error << "\n"
              << "usage: corvane [--alias NAME=DIR ...] --script FILE [--transcript FILE] [--trace]\n"
              << "       corvane install DIR\n";
    return 2;
}

// Runs a driver script on the headless desktop: 0 when every expectation
// held, 1 when one failed (the failures on standard error).
int runScript(const corvane::CommandLine &line)
{
    host::headless::ScriptOptions options;
    options.trace = line.trace;
    std::ofstream transcript;
    if (!line.transcript.empty()) {
        transcript.open(line.transcript, std::ios::binary | std::ios::trunc);
        if (!transcript) {
            std::cerr << "corvane: cannot write the transcript " << line.transcript << "\n";
            return 2;
        }
        options.transcriptStream = &transcript;
    } else {
        options.transcriptStream = &std::cout;
    }
    const host::headless::ScriptResult result = host::headless::runScriptFile(line.script, options);
    std::cerr << result.failures;
    return result.ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args.front() == "install")
        return corvane::installCommand(std::vector<std::string>(args.begin() + 1, args.end()));

    corvane::CommandLine line;
    std::string error;
    if (!corvane::parseCommandLine(args, line, error))
        return usage(error);
    for (const auto &[name, directory] : line.aliases)
        host::AliasConfig::instance().setOverride(name, directory);
    corvane::registerModules();

    if (!line.script.empty())
        return runScript(line);
    return usage("no script given");
}
