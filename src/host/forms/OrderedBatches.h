#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace host {

// Puts back in order what parallel workers make of numbered items (0, 1,
// 2, ...): the batches of each item reach `deliver` in item order, and an
// item's own in the order they were put. The lowest item not yet finished
// streams: its batches are delivered as they come. Those of later items
// wait in memory; a worker whose item's waiting batches outgrow the limit
// waits for its item's turn, so what waits is bounded by the workers times
// the limit. The worker of the streaming item never waits here, so the
// workers cannot wait for each other in a ring. `deliver` runs under the
// lock, one batch at a time; it may block (to pause every worker).
template <typename Batch>
class OrderedBatches {
public:
    using Deliver = std::function<void(Batch &&batch)>;

    OrderedBatches(Deliver deliver, std::size_t waitingLimit)
        : m_deliver(std::move(deliver)), m_limit(waitingLimit)
    {
    }

    // `size` is what the batch holds, counted against the limit.
    void put(std::size_t item, Batch &&batch, std::size_t size)
    {
        std::unique_lock lock(m_mutex);
        if (m_cancelled)
            return;
        if (item == m_head) {
            m_deliver(std::move(batch));
            return;
        }
        Waiting &waiting = m_waiting[item];
        waiting.batches.push_back(std::move(batch));
        waiting.size += size;
        if (waiting.size > m_limit)
            m_turn.wait(lock, [&] { return m_head == item || m_cancelled; });
    }

    // The item has no more batches.
    void finish(std::size_t item)
    {
        std::lock_guard lock(m_mutex);
        if (m_cancelled)
            return;
        if (item != m_head) {
            m_waiting[item].finished = true;
            return;
        }
        for (;;) {
            ++m_head;
            auto next = m_waiting.find(m_head);
            if (next == m_waiting.end())
                break;
            for (Batch &batch : next->second.batches)
                m_deliver(std::move(batch));
            const bool finished = next->second.finished;
            m_waiting.erase(next);
            if (!finished)
                break;
        }
        m_turn.notify_all();
    }

    // Drops what waits and what comes later; wakes every waiting worker.
    void cancel()
    {
        std::lock_guard lock(m_mutex);
        m_cancelled = true;
        m_waiting.clear();
        m_turn.notify_all();
    }

private:
    struct Waiting {
        std::vector<Batch> batches;
        std::size_t size = 0;
        bool finished = false;
    };

    Deliver m_deliver;
    std::size_t m_limit;
    std::mutex m_mutex;
    std::condition_variable m_turn;
    std::size_t m_head = 0;
    std::map<std::size_t, Waiting> m_waiting;
    bool m_cancelled = false;
};

} // namespace host
