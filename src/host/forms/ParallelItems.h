#pragma once

#include <atomic>
#include <cstddef>
#include <functional>

namespace host {

// The threads forEachInParallel runs on: all cores when `threads` is 0.
unsigned parallelThreads(unsigned threads);

// Runs work(item, worker) for the items 0 .. count - 1 on
// parallelThreads(threads) threads (the calling one among them), each
// taking the lowest item no thread has taken; `worker` numbers the thread
// from 0, for state of its own. Returns when every item is done, or, once
// `stopped` is set, when the items already begun are.
void forEachInParallel(std::size_t count, unsigned threads,
                       const std::function<void(std::size_t item, unsigned worker)> &work,
                       const std::atomic<bool> &stopped);

} // namespace host
