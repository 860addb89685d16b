#include "forms/FormReadAhead.h"

#include "forms/FormFile.h"
#include "forms/FormFileIo.h"
#include "tables/ListedFormFiles.h"

#include "core/ContentHash.h"

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <cstdint>

namespace host {

namespace {

// How many forms are read ahead of the one loaded, and by how many threads
// at most: enough to keep ahead of a catalogue, which spends more time on
// each form's tables than on reading it, on any number of cores.
constexpr std::size_t kDepth = 8;
constexpr unsigned kMostThreads = 4;
// Larger files are read at their load only, so that the copies held stay small.
constexpr off_t kLargestCopy = 4 << 20;

std::int64_t nanoseconds(const timespec &time)
{
    return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           nanoseconds(a.st_mtim) == nanoseconds(b.st_mtim) &&
           nanoseconds(a.st_ctim) == nanoseconds(b.st_ctim);
}

// Whether a change made after `readStart` would show in the file's times.
// The kernel stamps changes with a clock that moves in ticks (and some file
// systems keep whole seconds only), so a file last changed within a tick or
// two of the read could be changed again under the same times.
bool settledBefore(const struct stat &status, const timespec &readStart)
{
    static const std::int64_t tick = [] {
        timespec resolution {};
        clock_getres(CLOCK_REALTIME_COARSE, &resolution);
        return nanoseconds(resolution);
    }();
    const bool wholeSeconds = status.st_mtim.tv_nsec == 0 && status.st_ctim.tv_nsec == 0;
    const std::int64_t margin = wholeSeconds ? 2'000'000'000 : 2 * tick + 1'000'000;
    return nanoseconds(status.st_ctim) + margin < nanoseconds(readStart);
}

} // namespace

struct FormReadAhead::Copy {
    enum class State { Queued, Reading, Done };

    explicit Copy(std::string path) : path(std::move(path)) {}

    const std::string path;
    State state = State::Queued;
    // Set before the state is Done; null when no copy was kept.
    struct stat status {};
    FileIdentity identity;
    std::unique_ptr<FormDocument> document;
};

FormReadAhead &FormReadAhead::instance()
{
    static FormReadAhead readAhead;
    return readAhead;
}

// The libraries the reading threads use (the JSON parser, the hash) set up
// state at their first use that is cleaned up at exit, in the reverse order
// of setting up. Used here first, before this object exists, they are
// cleaned up only after its destructor has stopped the threads; the other
// way round, a thread still reading at exit met a parser already gone
// ("pure virtual method called") or waited for the hash's lock for ever.
FormReadAhead::FormReadAhead()
{
    (void)parseFormText("{}", "");
    contentHash({});
}

FormReadAhead::~FormReadAhead()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_copies.clear();
        m_disposals.clear();
    }
    m_queued.notify_all();
    for (std::thread &thread : m_threads)
        thread.join();
}

void FormReadAhead::setReadObserver(ReadAheadObserver observer)
{
    std::lock_guard lock(m_mutex);
    m_observer = std::move(observer);
}

void FormReadAhead::waitUntilRead()
{
    std::unique_lock lock(m_mutex);
    m_read.wait(lock, [&] {
        return std::all_of(m_copies.begin(), m_copies.end(), [](const std::shared_ptr<Copy> &copy) {
            return copy->state == Copy::State::Done;
        });
    });
}

std::vector<std::shared_ptr<FormReadAhead::Copy>>::iterator FormReadAhead::find(const std::string &path)
{
    return std::find_if(m_copies.begin(), m_copies.end(),
                        [&](const std::shared_ptr<Copy> &copy) { return copy->path == path; });
}

bool FormReadAhead::waitForRead(const std::string &path)
{
    std::unique_lock lock(m_mutex);
    auto found = find(path);
    if (found == m_copies.end() || (*found)->state != Copy::State::Reading)
        return false;
    std::shared_ptr<Copy> copy = *found;
    m_read.wait(lock, [&] { return copy->state == Copy::State::Done; });
    return true;
}

std::unique_ptr<FormDocument> FormReadAhead::take(const std::string &path, const struct stat &now,
                                                  FileIdentity &identity)
{
    std::unique_lock lock(m_mutex);
    auto found = find(path);
    if (found == m_copies.end())
        return nullptr;
    std::shared_ptr<Copy> copy = *found;
    m_copies.erase(found);
    if (copy->state != Copy::State::Done || !copy->document || !sameFile(copy->status, now))
        return nullptr;
    identity = copy->identity;
    return std::move(copy->document);
}

void FormReadAhead::readAfter(const std::string &path)
{
    const std::vector<std::string> next = tables::ListedFormFiles::instance().after(path, kDepth);
    int queued = 0;
    {
        std::lock_guard lock(m_mutex);
        std::vector<std::shared_ptr<Copy>> copies;
        copies.reserve(next.size());
        for (const std::string &file : next) {
            auto kept = find(file);
            if (kept != m_copies.end()) {
                copies.push_back(*kept);
            } else {
                copies.push_back(std::make_shared<Copy>(file));
                ++queued;
            }
        }
        // A copy being read when it is dropped is let go by its thread.
        m_copies = std::move(copies);
        if (m_copies.empty())
            return;
        if (m_threads.empty()) {
            const unsigned threads =
                std::clamp(std::thread::hardware_concurrency() / 2, 1u, kMostThreads);
            for (unsigned i = 0; i < threads; ++i)
                m_threads.emplace_back([this] { work(); });
        }
    }
    // Waking a thread costs the waker a system call: only as many as there
    // are new files to read (usually the one the window moved on to).
    for (int i = 0; i < queued; ++i)
        m_queued.notify_one();
}

void FormReadAhead::dispose(FormDocument document)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_threads.empty() || m_stopping || m_disposals.size() >= kDepth)
            return; // freed here, as the argument goes
        m_disposals.push_back(std::move(document));
    }
    m_queued.notify_one();
}

void FormReadAhead::work()
{
    pthread_setname_np(pthread_self(), "form read-ahead");
    std::unique_lock lock(m_mutex);
    for (;;) {
        std::shared_ptr<Copy> copy;
        std::vector<FormDocument> disposals;
        m_queued.wait(lock, [&] {
            if (m_stopping)
                return true;
            if (!m_disposals.empty()) {
                disposals.swap(m_disposals);
                return true;
            }
            for (const std::shared_ptr<Copy> &queued : m_copies) {
                if (queued->state == Copy::State::Queued) {
                    copy = queued;
                    return true;
                }
            }
            return false;
        });
        if (m_stopping)
            return;
        if (!disposals.empty()) {
            lock.unlock();
            disposals.clear();
            lock.lock();
            continue;
        }
        copy->state = Copy::State::Reading;
        lock.unlock();
        read(*copy);
        lock.lock();
        copy->state = Copy::State::Done;
        m_read.notify_all();
    }
}

// On a reading thread; the copy's state is Reading, so nothing else touches it.
void FormReadAhead::read(Copy &copy)
{
    timespec readStart {};
    clock_gettime(CLOCK_REALTIME, &readStart);
    FormFile file;
    struct stat before {}, after {};
    if (!file.open(copy.path) || ::fstat(file.descriptor(), &before) != 0 ||
        !S_ISREG(before.st_mode) || before.st_size > kLargestCopy || !settledBefore(before, readStart))
        return;
    FileIdentity identity;
    FormRead read = readForm(file, &identity);
    std::unique_ptr<FormDocument> document = read ? std::move(read).value() : nullptr;
    if (!document || ::fstat(file.descriptor(), &after) != 0 || !sameFile(before, after))
        return;
    ReadAheadObserver observer;
    {
        std::lock_guard lock(m_mutex);
        observer = m_observer;
    }
    if (observer)
        observer(copy.path);
    copy.status = before;
    copy.identity = std::move(identity);
    copy.document = std::move(document);
}

} // namespace host
