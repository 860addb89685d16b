/*
 * Searches the method sources of form files for a pattern on several threads and hands the matches
 * to a receiver in a fixed order. prepare() must succeed before run(): it compiles the pattern and
 * resolves the aliases to directories, from which run() makes a numbered list of forms. A worker
 * reads a form, gathers its matches into batches and puts them to an OrderedBatches, which
 * delivers them in item order. A line allowance can hold up delivery until more is allowed or
 * stop() is called from another thread. readMethodSource() stands apart and fetches the text of
 * one method.
 */
#include "host/frontend/SourceSearch.h"

#include "forms/FormMethods.h"
#include "forms/OrderedBatches.h"
#include "forms/ParallelItems.h"
#include "forms/SourcePattern.h"
#include "forms/SourceSearcher.h"
#include "tables/DirectoryFiles.h"
#include "tables/FilePaths.h"

#include "core/Answer.h"

#include "host/Aliases.h"
#include "host/HostError.h"
#include "host/Strings.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace host {

namespace {

// A batch is put once it holds this much text; a worker's batches wait
// for their turn up to the second figure.
constexpr std::size_t batchBytes = 256u << 10;
// Sixteen times batchBytes: a worker ahead of its turn pauses at its sixteenth full batch at the
// latest.
constexpr std::size_t waitingBytes = 4u << 20;

// One form to search, or one alias directory that could not be listed.
struct Item {
    std::string form; // ":APP1:ORDERS.FSL", or ":APP1:" for a directory
    std::string path;
    std::string problem;
};

// Takes "app1" and ":app1:" alike, as "APP1". A lone ":" is too short to be stripped and stays.
std::string aliasName(std::string alias)
{
    if (alias.size() >= 2 && alias.front() == ':' && alias.back() == ':')
        alias = alias.substr(1, alias.size() - 2);
    return upper(alias);
}

// Fills one form's batches as its methods are searched, and puts each
// when it is full.
class FormFindings {
public:
    FormFindings(std::size_t item, const std::string &form, SourceSearchDetail detail,
                 const SourceSearch::Preparer &prepare, OrderedBatches<SourceSearchBatch> &out)
        : m_item(item), m_detail(detail), m_prepare(prepare), m_out(out)
    {
        m_batch.form = form;
    }

    void beginMethod(std::string_view object, std::string_view method)
    {
        // Only views are kept, so both names must stay alive until endMethod(); current() copies
        // them once there is something to report.
        m_object = object;
        m_method = method;
        m_lines = 0;
    }

    // Answers whether the method's search goes on.
    bool addLine(const MatchingLine &line)
    {
        ++m_lines;
        // One matching line is enough to name the method, so the search of its source ends here,
        // with m_lines at 1.
        if (m_detail == SourceSearchDetail::MethodNames)
            return false;
        if (m_detail == SourceSearchDetail::LineCounts)
            return true;
        SourceMethodMatch &match = current();
        ++match.lineCount;
        match.lines.push_back({line.number, std::string(line.text), line.length, line.matches});
        // The fixed 64 on top of the text makes short and empty lines count too, so a great many
        // of them still fill a batch.
        m_bytes += line.text.size() + 64;
        if (m_bytes > batchBytes)
            put();
        return true;
    }

    void endMethod()
    {
        // With Lines, addLine() has already stored and counted everything. The other details get
        // their entry only here, once the count is known, and a method without a match gets none.
        if (m_lines == 0 || m_detail == SourceSearchDetail::Lines)
            return;
        current().lineCount = m_lines;
        m_bytes += 64;
    }

    std::size_t methodLines() const { return m_lines; }

    void addProblem(std::string problem) { m_batch.problems.push_back(std::move(problem)); }

    void finish()
    {
        // A form with nothing to report puts no batch, but its item must still be finished: the
        // items after it could not have their turn otherwise.
        if (!m_batch.methods.empty() || !m_batch.problems.empty())
            put();
        m_out.finish(m_item);
    }

private:
    SourceMethodMatch &current()
    {
        // A put() in the middle of a method leaves the batch empty, so the method's next line
        // opens a second entry in the next batch. Each entry's lineCount then covers only its own
        // lines: 500 matches may arrive as 300 and 200.
        if (m_batch.methods.empty() || m_batch.methods.back().object != m_object
            || m_batch.methods.back().method != m_method)
            m_batch.methods.push_back({std::string(m_object), std::string(m_method), 0, {}});
        return m_batch.methods.back();
    }

    void put()
    {
        SourceSearchBatch next;
        next.form = m_batch.form;
        // Called on the worker's thread before the batch is handed over, thus outside the lock of
        // OrderedBatches: several workers can prepare batches at the same time.
        if (m_prepare)
            m_prepare(m_batch);
        m_out.put(m_item, std::exchange(m_batch, std::move(next)), m_bytes);
        m_bytes = 0;
    }

    std::size_t m_item;
    SourceSearchDetail m_detail;
    const SourceSearch::Preparer &m_prepare;
    OrderedBatches<SourceSearchBatch> &m_out;
    SourceSearchBatch m_batch;
    std::size_t m_bytes = 0;
    std::string_view m_object, m_method;
    std::size_t m_lines = 0;
};

} // namespace

struct SourceSearch::Run {
    SourceSearchRequest request;
    std::unique_ptr<SourcePattern> pattern;
    std::vector<std::pair<std::string, std::string>> aliases; // name, directory
    std::string error;

    std::atomic<bool> stopped{false};
    // Guards `allowed` and `delivered`; `stopped` is also set under it, though workers read it
    // without the lock.
    std::mutex gateMutex;
    std::condition_variable gate;
    // The largest value there is, so delivery is not held up until an allowance is set.
    std::size_t allowed = std::size_t(-1);
    std::size_t delivered = 0;
    OrderedBatches<SourceSearchBatch> *out = nullptr;
    std::mutex outMutex; // guards `out` for stop()

    std::atomic<std::size_t> formsSearched{0}, formsUnreadable{0}, methodsMatched{0}, linesMatched{0};

    std::vector<std::unique_ptr<SourceSearcher>> searchers; // one a worker thread

    std::vector<Item> items();
    void search(const Item &item, std::size_t index, unsigned worker, const Preparer &prepare,
                OrderedBatches<SourceSearchBatch> &out);
    void deliver(SourceSearchBatch &&batch, const Receiver &receive);
};

SourceSearch::SourceSearch() : m_run(std::make_unique<Run>()) {}
SourceSearch::~SourceSearch() = default;

const std::string &SourceSearch::error() const
{
    return m_run->error;
}

bool SourceSearch::prepare(const SourceSearchRequest &request)
{
    Run &run = *m_run;
    run.request = request;
    run.aliases.clear();
    SourcePatternOptions options;
    options.fixedText = request.fixedText;
    options.ignoreCase = request.ignoreCase;
    options.wholeWords = request.wholeWords;
    auto compiled = SourcePattern::compile(request.pattern, options);
    if (!compiled) {
        run.pattern.reset();
        run.error = "the pattern \"" + request.pattern + "\" is not valid: " + compiled.reason();
        return false;
    }
    run.pattern = std::move(compiled).value();
    const AliasConfig &config = AliasConfig::instance();
    std::vector<std::string> names;
    // PROJECT is left out only when no alias is named; a request that names it does search it.
    if (request.aliases.empty()) {
        for (const std::string &name : config.namesInFileOrder())
            if (name != "PROJECT")
                names.push_back(name);
    } else {
        for (const std::string &alias : request.aliases)
            names.push_back(aliasName(alias));
    }
    if (names.empty()) {
        run.error = "there is no alias to search: none is defined but PROJECT, and none was named";
        return false;
    }
    for (const std::string &name : names) {
        const std::string directory = getAliasPath(name);
        if (directory.empty()) {
            run.error = "the alias " + name + " is not defined";
            return false;
        }
        run.aliases.emplace_back(name, directory);
    }
    return true;
}

std::vector<Item> SourceSearch::Run::items()
{
    std::vector<Item> result;
    for (const auto &[name, directory] : aliases) {
        auto files = tables::listDirectoryFiles(directory, "*.FSL");
        if (!files) {
            // A directory that cannot be listed stays in the list as an item of its own, so its
            // problem is reported in its place among the forms and the other aliases are still
            // searched.
            result.push_back({":" + name + ":", std::string(), files.reason()});
            continue;
        }
        // The position in this list is the item number and so the order of delivery; sorting makes
        // it independent of the order in which the directory was listed.
        std::sort(files->begin(), files->end());
        for (const std::string &file : *files)
            result.push_back({":" + name + ":" + file, directory + file, std::string()});
    }
    return result;
}

void SourceSearch::Run::search(const Item &item, std::size_t index, unsigned worker, const Preparer &prepare,
                               OrderedBatches<SourceSearchBatch> &out)
{
    FormFindings findings(index, item.form, request.detail, prepare, out);
    if (!item.problem.empty()) {
        ++formsUnreadable;
        findings.addProblem(item.problem);
        findings.finish();
        return;
    }
    // Each worker number has its own slot, and the vector keeps its size while the threads run, so
    // no lock is needed. The searcher is made at the worker's first readable item and used again
    // for later ones.
    std::unique_ptr<SourceSearcher> &searcher = searchers[worker];
    if (!searcher)
        searcher = std::make_unique<SourceSearcher>(*pattern);
    const SourceSearcher::Marks marks =
        request.detail == SourceSearchDetail::Lines ? SourceSearcher::Marks::Wanted : SourceSearcher::Marks::NotWanted;
    std::size_t methods = 0, lines = 0;
    const Result<> read = readFormMethods(item.path, item.form, [&](std::string_view object, std::string_view method,
                                                                std::string_view source) {
        findings.beginMethod(object, method);
        const Result<> searched =
            searcher->search(source, marks, [&](const MatchingLine &line) { return findings.addLine(line); });
        // Giving up on one method is only a problem noted in the batch: the lines found before it
        // stand, and the form's next method is searched.
        if (!searched)
            findings.addProblem(item.form + ": " + std::string(object) + ":" + std::string(method)
                                + ": the search gave up: " + searched.reason());
        findings.endMethod();
        if (findings.methodLines()) {
            ++methods;
            lines += findings.methodLines();
        }
        return !stopped;
    });
    // The totals grow only when the whole form was read. A form that fails midway adds to
    // formsUnreadable alone, even if some of its matches have already been put.
    if (read) {
        ++formsSearched;
        methodsMatched += methods;
        linesMatched += lines;
    } else {
        ++formsUnreadable;
        findings.addProblem(read.reason());
    }
    findings.finish();
}

void SourceSearch::Run::deliver(SourceSearchBatch &&batch, const Receiver &receive)
{
    std::size_t lines = 0;
    for (const SourceMethodMatch &method : batch.methods)
        lines += method.lineCount;
    {
        std::unique_lock lock(gateMutex);
        // A batch is let through whole as soon as any allowance is left, so the allowance can be
        // overrun: with 100 allowed and 99 delivered, a batch of 50 lines passes and makes it 149.
        // The next one waits. As this runs under the lock of OrderedBatches, the wait also holds
        // up workers that come to put or finish.
        gate.wait(lock, [&] { return delivered < allowed || stopped; });
        if (stopped)
            return;
        delivered += lines;
    }
    // gateMutex is released by now, so allowMore() can be called while the receiver works.
    receive(std::move(batch));
}

SourceSearchTotals SourceSearch::run(const Receiver &receive, const Preparer &prepare)
{
    Run &run = *m_run;
    run.formsSearched = run.formsUnreadable = run.methodsMatched = run.linesMatched = 0;
    const std::vector<Item> items = run.items();
    OrderedBatches<SourceSearchBatch> out(
        [&](SourceSearchBatch &&batch) { run.deliver(std::move(batch), receive); }, waitingBytes);
    {
        std::lock_guard lock(run.outMutex);
        run.out = &out;
    }
    // `out` is made known before `stopped` is read, while stop() sets `stopped` before it looks at
    // `out`. Whichever comes first, one of the two sees the other and cancels.
    if (run.stopped)
        out.cancel();
    // Searchers of an earlier run refer to the pattern of that run, which prepare() may have
    // replaced.
    run.searchers.clear();
    run.searchers.resize(parallelThreads(run.request.threads));
    forEachInParallel(items.size(), run.request.threads,
                      [&](std::size_t index, unsigned worker) { run.search(items[index], index, worker, prepare, out); },
                      run.stopped);
    {
        // `out` ends with this function; clearing the pointer under the lock keeps a late stop()
        // from cancelling an object that is gone.
        std::lock_guard lock(run.outMutex);
        run.out = nullptr;
    }
    SourceSearchTotals totals;
    totals.formsSearched = run.formsSearched;
    totals.formsUnreadable = run.formsUnreadable;
    totals.methodsMatched = run.methodsMatched;
    totals.linesMatched = run.linesMatched;
    totals.stopped = run.stopped;
    return totals;
}

void SourceSearch::stop()
{
    Run &run = *m_run;
    {
        // Set under the mutex so that a delivery which has just tested its condition, but does not
        // sleep yet, cannot miss the wake-up.
        std::lock_guard lock(run.gateMutex);
        run.stopped = true;
    }
    // The gate must open before cancel(): a delivery waiting there holds the lock of
    // OrderedBatches, which cancel() needs.
    run.gate.notify_all();
    std::lock_guard lock(run.outMutex);
    if (run.out)
        run.out->cancel();
}

void SourceSearch::setLineAllowance(std::size_t lines)
{
    std::lock_guard lock(m_run->gateMutex);
    m_run->allowed = lines;
}

void SourceSearch::allowMore(std::size_t lines)
{
    {
        std::lock_guard lock(m_run->gateMutex);
        // Counted from what has been delivered, not added to the old allowance: after 149 lines,
        // allowMore(100) sets 249, whatever the limit was before.
        m_run->allowed = m_run->delivered + lines;
    }
    m_run->gate.notify_all();
}

bool readMethodSource(const std::string &form, const std::string &object, const std::string &method,
                      std::string &source, std::string &error)
{
    const Result<std::string> path = tables::filePath(form);
    if (!path)
        return answer(path, error);
    bool found = false;
    const Result<> read = readFormMethods(*path, form, [&](std::string_view objectPath, std::string_view name,
                                                       std::string_view text) {
        // Both names must match exactly, letter case included. Reading ends at the first method
        // that fits, and `source` is left as it was when none does.
        found = objectPath == object && name == method;
        if (found)
            source = text;
        return !found;
    });
    if (!read)
        return answer(read, error);
    if (!found)
        error = form + ": no method " + method + " of " + object;
    return found;
}

} // namespace host
