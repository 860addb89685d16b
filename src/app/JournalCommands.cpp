/*
 * Picks the handler for runs, undo or redo by the first argument alone, and leaves calling it to
 * the caller.
 */
#include "JournalCommands.h"

#include <map>

namespace corvane {

Subcommand journalCommand(const std::vector<std::string> &args)
{
    static const std::map<std::string, Subcommand> commands = {
        {"runs", runsCommand}, {"undo", undoCommand}, {"redo", redoCommand}};
    if (args.empty())
        return nullptr;
    const auto it = commands.find(args.front());
    return it == commands.end() ? nullptr : it->second;
}

} // namespace corvane
