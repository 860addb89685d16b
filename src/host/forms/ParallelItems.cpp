/*
 * Deals numbered items out to threads from one shared atomic counter, so each item is taken at
 * most once and a quick thread simply takes more of them.
 */
#include "forms/ParallelItems.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace host {

unsigned parallelThreads(unsigned threads)
{
    // hardware_concurrency() may answer 0, hence at least 1.
    return threads ? threads : std::max(1u, std::thread::hardware_concurrency());
}

void forEachInParallel(std::size_t count, unsigned threads,
                       const std::function<void(std::size_t item, unsigned worker)> &work,
                       const std::atomic<bool> &stopped)
{
    const auto used = unsigned(std::min<std::size_t>(parallelThreads(threads), count));
    std::atomic<std::size_t> next{0};
    auto worker = [&](unsigned number) {
        for (std::size_t item = next++; item < count && !stopped; item = next++)
            work(item, number);
    };
    // Declared after the counter and the lambda: the jthreads join when the pool is destroyed,
    // while what they refer to still exists.
    std::vector<std::jthread> pool;
    for (unsigned number = 1; number < used; ++number)
        pool.emplace_back(worker, number);
    if (used > 0)
        worker(0);
}

} // namespace host
