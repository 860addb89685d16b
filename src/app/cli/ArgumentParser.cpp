/*
 * Runs CLI11's parser and turns its outcome into an exit status or nothing. CLI11 reports help,
 * version and errors by throwing, so parseArguments sorts the exceptions, and for an error the
 * helpers find the subcommand reached and spell out its full name.
 */
#include "cli/ArgumentParser.h"

#include <iostream>

namespace corvane::cli {

namespace {

// The subcommand the words were meant for: the last one parsed.
const CLI::App &innermost(const CLI::App &app)
{
    const CLI::App *current = &app;
    while (!current->get_subcommands().empty())
        current = current->get_subcommands().back();
    return *current;
}

// The names of the program and the subcommands down to this one.
std::string commandName(const CLI::App &command)
{
    const CLI::App *parent = command.get_parent();
    // Recurses up to the program, so the names come out from the outermost to the innermost.
    return parent ? commandName(*parent) + " " + command.get_name() : command.get_name();
}

std::string parentNames(const CLI::App &command)
{
    const CLI::App *parent = command.get_parent();
    return parent ? commandName(*parent) : std::string();
}

} // namespace

std::optional<int> parseArguments(CLI::App &app, int argc, const char *const *argv)
{
    try {
        app.parse(argc, argv);
        // The help and version exceptions derive from ParseError, so their handlers must stay
        // ahead of that one, or --help would end with status 2.
        return std::nullopt;
    } catch (const CLI::CallForHelp &) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::CallForAllHelp &) {
        std::cout << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::CallForVersion &version) {
        std::cout << version.what() << "\n";
        return 0;
    } catch (const CLI::ParseError &error) {
        const CLI::App &command = innermost(app);
        // help() appends the command's own name to the prefix it is given, hence only the parents'
        // names are passed.
        std::cerr << commandName(command) << ": " << error.what() << "\n\n" << command.help(parentNames(command));
        return 2;
    }
}

} // namespace corvane::cli
