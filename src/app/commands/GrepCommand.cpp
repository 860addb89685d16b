// corvane grep: searches the method source of every form of some aliases.

#include "commands/Command.h"

#include "host/frontend/SourceSearch.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace corvane {

namespace {

// The same statuses as the usual grep: finding nothing is 1, apart from a real error.
constexpr int found = 0, notFound = 1, failed = 2;

struct GrepOptions {
    host::SourceSearchRequest request;
    bool count = false;
    bool list = false;
    std::string color = "auto";
};

void describe(CLI::App &app, GrepOptions &options)
{
    app.footer("Searches the method source of every form (*.FSL) of the aliases named, or of every\n"
                    "alias but PROJECT, and prints each matching line of source as\n"
                    "  :ALIAS:FORM.FSL:OBJECT:METHOD:LINE:TEXT\n"
                    "PATTERN is a regular expression (PCRE2, Unicode) unless -F is given.\n"
                    "Exit status: 0 found, 1 not found, 2 for an error (a pattern that is not valid,\n"
                    "an alias that is not defined, no form could be read).");
    app.add_flag("-i,--ignore-case", options.request.ignoreCase, "Ignore letter case (in every script)");
    app.add_flag("-w,--word-regexp", options.request.wholeWords, "Match whole words only");
    app.add_flag("-F,--fixed-strings", options.request.fixedText, "Take PATTERN as fixed text");
    CLI::Option *count = app.add_flag("-c,--count", options.count, "Print the number of matching lines of each method");
    // Excluding -c here means that grep never has to choose between the two outputs.
    app.add_flag("-l,--methods-with-matches", options.list, "Print only the methods that match")->excludes(count);
    // The check lets only these three words through, which useColor relies on: whatever is neither
    // auto nor always turns colour off.
    app.add_option("--color,--colour", options.color, "Mark the matches in colour: auto (on a terminal), always, never")
        ->check(CLI::IsMember({"auto", "always", "never"}));
    app.add_option("PATTERN", options.request.pattern, "What to search for")->required();
    app.add_option("ALIAS", options.request.aliases, "The aliases to search (default: every alias but PROJECT)");
}

bool useColor(const std::string &choice)
{
    if (choice != "auto")
        return choice == "always";
    const char *term = std::getenv("TERM");
    // Under auto, colour needs standard output to be a terminal, so piped output stays plain. An
    // unset TERM does not prevent colour; only the value "dumb" does.
    return ::isatty(STDOUT_FILENO) && !(term && std::strcmp(term, "dumb") == 0);
}

int grep(GrepOptions &options)
{
    // Neither flag gives full lines. The detail is set before prepare so that the search and the
    // printing below work from the same choice.
    options.request.detail = options.count ? host::SourceSearchDetail::LineCounts
        : options.list                     ? host::SourceSearchDetail::MethodNames
                                           : host::SourceSearchDetail::Lines;

    host::SourceSearch search;
    // A request that cannot be prepared ends with status 2 before anything is printed.
    if (!search.prepare(options.request)) {
        std::cerr << "corvane grep: " << search.error() << "\n";
        return failed;
    }
    const bool color = useColor(options.color);
    const host::SourceSearchDetail detail = options.request.detail;
    // Renders a batch's matches into its printed text and then drops them, since the writer below
    // needs only the text and the problems.
    const auto print = [&](host::SourceSearchBatch &batch) {
        host::printSourceMatches(batch.printed, batch, detail, color);
        batch.methods.clear();
    };
    const host::SourceSearchTotals totals = search.run([&](host::SourceSearchBatch &&batch) {
        // Written by length rather than as a C string, so a NUL byte in the source text does not
        // cut the output short.
        std::fwrite(batch.printed.data(), 1, batch.printed.size(), stdout);
        if (!batch.problems.empty()) {
            // Standard output is buffered, so it is flushed first; otherwise problems could show
            // up ahead of matches already written when both go to one terminal.
            std::fflush(stdout);
            for (const std::string &problem : batch.problems)
                std::fprintf(stderr, "corvane grep: %s\n", problem.c_str());
        }
    }, print);
    std::fflush(stdout);
    // Unreadable forms are an error only when no form could be searched: 0 searched and 2
    // unreadable give 2, but 10 searched and 2 unreadable still give 0 or 1 by the matches.
    if (totals.formsSearched == 0 && totals.formsUnreadable > 0)
        return failed;
    return totals.methodsMatched > 0 ? found : notFound;
}

} // namespace

CommandRun defineGrep(CLI::App &command)
{
    // Held by the callable as well, because parsing writes into these fields after defineGrep has
    // returned.
    auto options = std::make_shared<GrepOptions>();
    describe(command, *options);
    return [options] { return grep(*options); };
}

} // namespace corvane
