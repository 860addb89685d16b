/*
 * Sorts the words of a command line into a CommandLine in one pass from left to right. Options may
 * stand anywhere among the other words, which gather in rest in their order. A repeated --alias
 * adds an entry, while a repeated --script or --transcript replaces the earlier value. On failure,
 * line keeps what was read before the bad word.
 */
#include "CommandLine.h"

namespace corvane {

bool parseCommandLine(const std::vector<std::string> &args, CommandLine &line, std::string &error)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        const bool takesValue = arg == "--alias" || arg == "--script" || arg == "--transcript";
        // Checked once for all three options, so that no ++i below can run past the end.
        if (takesValue && i + 1 == args.size()) {
            error = arg + " needs a value";
            return false;
        }
        if (arg == "--alias") {
            const std::string &value = args[++i];
            const std::size_t equals = value.find('=');
            if (equals == std::string::npos || equals == 0) {
                error = "--alias takes NAME=DIR, not \"" + value + "\"";
                return false;
            }
            line.aliases.emplace_back(value.substr(0, equals), value.substr(equals + 1));
        } else if (arg == "--script") {
            line.script = args[++i];
        } else if (arg == "--transcript") {
            line.transcript = args[++i];
        } else if (arg == "--trace") {
            line.trace = true;
        } else if (arg == "--no-journal") {
            line.noJournal = true;
        } else if (arg.starts_with("--")) {
            error = "unknown option " + arg;
            return false;
        } else {
            line.rest.push_back(arg);
        }
    }
    return true;
}

} // namespace corvane
