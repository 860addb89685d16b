/*
 * Turns the program's arguments into one command's run, or into the start of the desktop when no
 * command is given. The older --script spelling is rewritten first, so the parser meets only the
 * run command. Each command declares its options and hands back a function, which is called once
 * parsing has succeeded. Alias overrides and the journal switch are applied between the two, so
 * they hold before the command starts.
 */
#include "Program.h"

#include "DesktopStart.h"
#include "commands/Command.h"

#include "cli/ArgumentParser.h"
#include "mainwindow/RegisterModules.h"

#include "host/Aliases.h"
#include "host/frontend/Runs.h"

#include <algorithm>
#include <map>

namespace corvane {

namespace {

// `--script FILE` anywhere is the older spelling of `run FILE`.
void spellScriptAsRun(std::vector<std::string> &args)
{
    // args must hold at least the program's name. "corvane --alias A=/d --script f x" becomes
    // "corvane run f --alias A=/d x". When a command's name stands before --script, the words stay
    // as they are and the option is left to that command. With nothing after --script, run is left
    // without a file.
    auto script = std::find(args.begin() + 1, args.end(), "--script");
    const bool beforeCommand = std::none_of(args.begin() + 1, script, [](const std::string &word) {
        return std::any_of(commands().begin(), commands().end(),
                           [&](const Command &command) { return word == command.name; });
    });
    if (script == args.end() || !beforeCommand)
        return;
    std::vector<std::string> words{args.front(), "run"};
    if (script + 1 != args.end())
        words.push_back(*(script + 1));
    words.insert(words.end(), args.begin() + 1, script);
    if (script + 1 != args.end())
        words.insert(words.end(), script + 2, args.end());
    args = std::move(words);
}

// For CLI11 an empty string means the value is accepted; other text is the error to show.
const CLI::Validator aliasAssignment(
    [](const std::string &value) {
        const std::size_t equals = value.find('=');
        if (equals == std::string::npos || equals == 0)
            return "takes NAME=DIR, not \"" + value + "\"";
        const std::string name = value.substr(0, equals);
        return host::AliasConfig::isAliasName(name) ? std::string()
                                                    : "\"" + name + "\" is not an alias name";
    },
    "");

} // namespace

int runProgram(std::vector<std::string> args)
{
    spellScriptAsRun(args);
    CLI::App app("Corvane: a workbench for applications of many forms and tables. Without a "
                 "command it opens the main form of PROJECT on the desktop.",
                 "corvane");
    app.footer("Exit status: 0 when the run went as asked; 1 when it ran and a form failed, the "
               "system showed a stop box, a question was declined or it was stopped; 2 when "
               "something was found wrong before anything ran. `corvane COMMAND --help` for each.");
    app.set_version_flag("--version", "corvane " CORVANE_VERSION, "print the version and exit");
    app.require_subcommand(0, 1);
    std::vector<std::string> aliases;
    app.add_option("--alias", aliases, "an alias for this run only, over the alias file's")
        ->type_name("NAME=DIR")
        ->check(aliasAssignment);
    bool noJournal = false;
    app.add_flag("--no-journal", noJournal,
                 "keep no journal of the forms this run saves (no undo; see docs/runs.md)");

    std::map<const CLI::App *, CommandRun> runs;
    for (const Command &command : commands()) {
        CLI::App *sub = app.add_subcommand(command.name, command.summary);
        // Lets a command pass options it does not know up to app, so --alias and --no-journal also
        // work after the command's name.
        sub->fallthrough();
        runs[sub] = command.define(*sub);
    }

    std::vector<const char *> argv;
    for (const std::string &arg : args)
        argv.push_back(arg.c_str());
    if (const auto status = cli::parseArguments(app, int(argv.size()), argv.data()))
        return *status;

    // The check on --alias has already made sure of the '='. The first one splits, so A=/x=y gives
    // the directory /x=y.
    for (const std::string &alias : aliases) {
        const std::size_t equals = alias.find('=');
        host::AliasConfig::instance().setOverride(alias.substr(0, equals), alias.substr(equals + 1));
    }
    if (noJournal)
        host::setJournalEnabled(false);
    registerModules();
    // Returns in its first round; with no command chosen the loop is empty and the desktop starts.
    for (const CLI::App *chosen : app.get_subcommands())
        return runs.at(chosen)();
    return startDesktop(args);
}

// Puts back the two words runProgram expects in front: the program's name and the command.
int installCommand(const std::vector<std::string> &args)
{
    std::vector<std::string> words{"corvane", "install"};
    words.insert(words.end(), args.begin(), args.end());
    return runProgram(words);
}

} // namespace corvane
