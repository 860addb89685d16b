#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace host {

// How much the search tells of each method that matches.
enum class SourceSearchDetail {
    Lines,       // every matching line, with its number and where it matches
    LineCounts,  // the number of matching lines
    MethodNames, // the method alone (its search ends at its first match)
};

// What to search for, and where.
struct SourceSearchRequest {
    std::string pattern;
    bool fixedText = false;  // the pattern is text, not a regular expression
    bool ignoreCase = false; // letter case folded in every script
    bool wholeWords = false; // a match has no letter, digit or "_" beside it
    // Aliases by name ("APP1" or ":APP1:"); none: every alias but PROJECT.
    std::vector<std::string> aliases;
    SourceSearchDetail detail = SourceSearchDetail::Lines;
    unsigned threads = 0; // all cores when 0
};

// A line of a method's source that matches.
struct SourceMatchLine {
    std::size_t number = 0; // from 1; LF and CR LF end a line
    // The line without its end, cut after maxShownLineLength characters.
    std::string text;
    std::size_t length = 0; // in characters, of the whole line
    // Where the matches are in `text`: byte ranges.
    std::vector<std::pair<std::size_t, std::size_t>> marks;

    static constexpr std::size_t maxShownLineLength = 10000;
    bool isCut() const { return length > maxShownLineLength; }
};

// A method that matches: its object's path as the source listing names it
// ("#Page1.boxOrder.btnOk"; the form's own methods under the form's name).
struct SourceMethodMatch {
    std::string object;
    std::string method;
    std::size_t lineCount = 0; // the lines of this batch that match
    std::vector<SourceMatchLine> lines; // with SourceSearchDetail::Lines
};

// What the search found in one form ("form" in alias notation,
// ":APP1:ORDERS.FSL"), or in one alias's directory (then "form" is
// ":APP1:"). A form's findings may come in several batches, in order; a
// method whose lines go on in the next batch comes again there, with the
// same object and name. `problems` says why a form or directory could not
// be read (it holds no matches then), or why a method could not be searched
// to its end.
struct SourceSearchBatch {
    std::string form;
    std::vector<SourceMethodMatch> methods;
    std::vector<std::string> problems;
    std::string printed; // for what SourceSearch::run's `prepare` makes of it
};

struct SourceSearchTotals {
    std::size_t formsSearched = 0;
    std::size_t formsUnreadable = 0; // and directories that could not be read
    std::size_t methodsMatched = 0;
    std::size_t linesMatched = 0;
    bool stopped = false;
};

// A search over the method source of every form (*.FSL) of some aliases:
// aliases in the order of the alias file, forms by file name, methods in
// the order of the source listing. The source is searched as the method's
// text, line by line. Files are read and searched on all cores; what is
// found is received in that order all the same.
class SourceSearch {
public:
    SourceSearch();
    ~SourceSearch();
    SourceSearch(const SourceSearch &) = delete;
    SourceSearch &operator=(const SourceSearch &) = delete;

    // Compiles the pattern and finds the aliases' directories. False with
    // the reason in error() ("the pattern \"(\" is not valid: missing
    // closing parenthesis at offset 1", "the alias APP9 is not defined", or
    // no alias to search).
    bool prepare(const SourceSearchRequest &request);
    const std::string &error() const;

    // Searches as prepared. `receive` gets the batches in order, one at a
    // time, on the search's threads; while it runs, the search's threads
    // wait for it. `prepare`, when given, has each batch first, on the
    // thread that found it, before it waits for its turn: work on the batch
    // done there (printing it) is done in parallel.
    using Receiver = std::function<void(SourceSearchBatch &&batch)>;
    using Preparer = std::function<void(SourceSearchBatch &batch)>;
    SourceSearchTotals run(const Receiver &receive, const Preparer &prepare = {});

    // From any thread: the run ends as soon as it can and receives nothing
    // more.
    void stop();

    // For a front end that shows the lines a screenful at a time: the run
    // waits once it has delivered `lines` matching lines (counting whole
    // batches), until allowMore or stop. Without a call, it never waits.
    void setLineAllowance(std::size_t lines);
    void allowMore(std::size_t lines);

private:
    struct Run;
    std::unique_ptr<Run> m_run;
};

// The whole source of one method of a form named in alias notation, as the
// search reads it. False with the reason in `error` when the form cannot be
// read or has no such method (any more).
bool readMethodSource(const std::string &form, const std::string &object, const std::string &method,
                      std::string &source, std::string &error);

// What follows the text of a cut line: " … (52428800 characters)".
std::string cutLineNote(const SourceMatchLine &line);

// The batch as `corvane grep` prints it, one line a matching line
// (":APP1:A.FSL:#Page1.boxOk.btnOk:pushButton:12:TEXT"), a matching
// method's count of lines (":...:pushButton:3") or its name alone, by the
// detail; `color` marks the matches and the parts of each line with ANSI
// colours. The problems are not printed.
void printSourceMatches(std::string &out, const SourceSearchBatch &batch, SourceSearchDetail detail,
                        bool color);

} // namespace host
