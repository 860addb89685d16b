/*
 * Runs one search at a time on a worker thread, which puts batches in a locked queue and posts
 * calls that raise the signals on this object's thread. The generation number ties each posted
 * call to its search, so calls from an earlier one are dropped. A receiver of batchesArrived has
 * to call takeBatches, which also allows the next notice.
 */
#include "qt/SourceSearchRunner.h"

#include <QMetaObject>

namespace host::qt {

SourceSearchRunner::SourceSearchRunner(QObject *parent) : QObject(parent) {}

SourceSearchRunner::~SourceSearchRunner()
{
    stop();
}

bool SourceSearchRunner::start(const SourceSearchRequest &request, std::size_t lineAllowance)
{
    stop();
    auto search = std::make_unique<SourceSearch>();
    if (!search->prepare(request)) {
        m_error = QString::fromStdString(search->error());
        return false;
    }
    search->setLineAllowance(lineAllowance);
    m_error.clear();
    m_search = std::move(search);
    m_running = true;
    const unsigned generation = ++m_generation;
    m_thread = std::thread([this, generation, search = m_search.get()] {
        const SourceSearchTotals totals = search->run([this, generation](SourceSearchBatch &&batch) {
            receive(std::move(batch), generation);
        });
        QMetaObject::invokeMethod(this, [this, generation, totals] {
            if (generation != m_generation)
                return;
            // The worker has nothing left to do after posting this call, so the wait is short.
            join();
            // Lets the receiver take the last batches before it hears that the search is finished.
            emit batchesArrived();
            emit finished(totals);
        }, Qt::QueuedConnection);
    });
    return true;
}

void SourceSearchRunner::receive(SourceSearchBatch &&batch, unsigned generation)
{
    std::lock_guard lock(m_mutex);
    m_batches.push_back(std::move(batch));
    // Three batches that arrive before the notice is handled thus cost one queued call.
    if (m_posted)
        return;
    m_posted = true;
    QMetaObject::invokeMethod(this, [this, generation] {
        if (generation == m_generation)
            emit batchesArrived();
    }, Qt::QueuedConnection);
}

std::deque<SourceSearchBatch> SourceSearchRunner::takeBatches()
{
    std::lock_guard lock(m_mutex);
    m_posted = false;
    return std::exchange(m_batches, {});
}

void SourceSearchRunner::stop()
{
    // The search is told to stop before the join, or a worker waiting for a larger allowance would
    // block it.
    if (m_search)
        m_search->stop();
    join();
    // Calls still queued for the search stopped are passed over.
    ++m_generation;
    std::lock_guard lock(m_mutex);
    m_batches.clear();
    m_posted = false;
}

void SourceSearchRunner::allowMore(std::size_t lines)
{
    if (m_search && m_running)
        m_search->allowMore(lines);
}

void SourceSearchRunner::join()
{
    if (m_thread.joinable())
        m_thread.join();
    // The worker uses the search through a plain pointer, so the search is freed only after the
    // thread has ended.
    m_search.reset();
    m_running = false;
}

} // namespace host::qt

#include "moc_SourceSearchRunner.cpp"
