#pragma once
// Work split over threads in chunks: the area operations build the spectra of many
// blocks at once on every core, each block the same whatever the number of threads.

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

// The cores the process may run on. A process held to fewer than the machine has
// (taskset, a container's CPU set) gains nothing from more threads than that: they
// would only take turns, each with its own stack and heap to fault in.
int usableCores();

// Runs f(begin, end) over the chunks of `chunk` indexes of 0 .. n - 1 on `threads`
// threads, the calling one among them; returns when every chunk is done.
template <class F> void forEachChunk(int n, int chunk, int threads, const F& f)
{
    std::atomic<int> next{0};
    auto work = [&] {
        for (;;) {
            const int b = next.fetch_add(chunk, std::memory_order_relaxed);
            if (b >= n)
                return;
            f(b, std::min(n, b + chunk));
        }
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back(work);
    work();
    for (std::thread& t : helpers)
        t.join();
}
