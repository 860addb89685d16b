/*
 * Ties each subcommand's name and summary to the function that sets it up. The functions are only
 * declared here, so a new command needs a declaration, a row in the table and a definition to link
 * against.
 */
#include "commands/Command.h"

namespace corvane {

// These must match the type of Command::define to be stored in the table; one without a definition
// fails at link time.
CommandRun defineRun(CLI::App &command);
CommandRun defineInstall(CLI::App &command);
CommandRun defineCatalog(CLI::App &command);
CommandRun defineReplaceMethod(CLI::App &command);
CommandRun defineRename(CLI::App &command);
CommandRun defineGrep(CLI::App &command);
CommandRun defineRuns(CLI::App &command);
CommandRun defineUndo(CLI::App &command);
CommandRun defineRedo(CLI::App &command);

const std::vector<Command> &commands()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<Command> table{
        {"run", "Run a driver script on the headless desktop", defineRun},
        {"install", "Lay out a project directory and write its alias", defineInstall},
        {"catalog", "Catalogue aliases, tables, forms, method source and UI objects", defineCatalog},
        {"replace-method", "Copy a method of one object into an object of one form or of all",
         defineReplaceMethod},
        {"rename", "Rename an object in one form or in all", defineRename},
        {"grep", "Search the method source of every form for a pattern", defineGrep},
        {"runs", "List the journal's runs, newest first", defineRuns},
        {"undo", "Put back every form of a run, all or nothing", defineUndo},
        {"redo", "Reverse an undo", defineRedo},
    };
    return table;
}

} // namespace corvane
