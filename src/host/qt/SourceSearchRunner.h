#pragma once

#include "host/frontend/SourceSearch.h"

#include <QObject>

#include <deque>
#include <mutex>
#include <thread>

namespace host::qt {

// Runs a source search off the GUI thread and hands its batches to the GUI
// thread in order: they gather in a queue, and one queued call at a time
// takes all of them (batchesArrived), so a fast search does not flood the
// event loop. The search waits once it has found `lineAllowance` lines,
// until allowMore.
class SourceSearchRunner : public QObject {
    Q_OBJECT

public:
    explicit SourceSearchRunner(QObject *parent = nullptr);
    ~SourceSearchRunner() override;

    // False with the reason in error() when the request cannot be searched
    // (a pattern that is not valid, an alias that is not defined). A search
    // still running is stopped first.
    bool start(const SourceSearchRequest &request, std::size_t lineAllowance);
    const QString &error() const { return m_error; }
    // Ends the search at once; nothing more arrives.
    void stop();
    void allowMore(std::size_t lines);
    bool isRunning() const { return m_running; }

    // The batches that have arrived since the last call, in order.
    std::deque<SourceSearchBatch> takeBatches();

signals:
    void batchesArrived();
    void finished(const host::SourceSearchTotals &totals);

private:
    // On the search's thread.
    void receive(SourceSearchBatch &&batch, unsigned generation);
    void join();

    std::unique_ptr<SourceSearch> m_search;
    std::thread m_thread;
    bool m_running = false;
    QString m_error;
    std::mutex m_mutex;
    std::deque<SourceSearchBatch> m_batches;
    bool m_posted = false;
    unsigned m_generation = 0; // of the search whose calls are queued
};

} // namespace host::qt
