#include "CommandLine.h"
#include "JournalCommands.h"

#include "headless/ScriptRunner.h"
#include "install/DefaultStart.h"
#include "install/Install.h"
#include "mainwindow/RegisterModules.h"

#include "host/Aliases.h"
#include "host/frontend/Runs.h"
#ifdef CORVANE_WITH_QT
#include "qt/RunDesktop.h"
#endif

#include <fstream>
#include <iostream>

namespace {

int usage(const std::string &error)
{
    std::cerr << "corvane: " << error << "\n"
              << "usage: corvane [--alias NAME=DIR ...] [--no-journal] --script FILE [--transcript FILE] [--trace]\n"
              << "       corvane install DIR\n"
              << "       corvane runs [--prune N] | undo [RUN] | redo [RUN]\n"
              << "       corvane [--alias NAME=DIR ...] [--no-journal]   (opens the main form of PROJECT)\n";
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

// Without a script: the main form, or the delivered one whose start-up
// checks say what to set up. It runs on the Qt desktop until the user leaves
// it; without a display, on the headless desktop, which writes what the form
// shows to standard output.
int openDefaultForm(int argc, char **argv)
{
    const corvane::DefaultStart start;
    if (start.form().empty()) {
        std::cerr << "corvane: " << start.error() << "\n";
        return 1;
    }
#ifdef CORVANE_WITH_QT
    if (host::qt::hasDisplay())
        return host::qt::runDesktop(argc, argv, start.form());
    std::cerr << "corvane: no display to show the desktop on (DISPLAY, WAYLAND_DISPLAY and "
                 "QT_QPA_PLATFORM are unset): the form opens on the headless desktop\n";
#else
    (void)argc;
    (void)argv;
#endif
    std::string quoted = "\"";
    for (char c : start.form())
        quoted += (c == '"' || c == '\\') ? std::string("\\") + c : std::string(1, c);
    host::headless::ScriptOptions options;
    options.transcriptStream = &std::cout;
    host::headless::runScript("open " + quoted + "\"\n", options);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args.front() == "install")
        return corvane::installCommand(std::vector<std::string>(args.begin() + 1, args.end()));
    if (const auto command = corvane::journalCommand(args); command)
        return command(argc - 1, argv + 1);

    corvane::CommandLine line;
    std::string error;
    if (!corvane::parseCommandLine(args, line, error))
        return usage(error);
    if (line.noJournal)
        host::setJournalEnabled(false);
    for (const auto &[name, directory] : line.aliases)
        host::AliasConfig::instance().setOverride(name, directory);
    corvane::registerModules();

    if (!line.script.empty())
        return runScript(line);
    return openDefaultForm(argc, argv);
}
