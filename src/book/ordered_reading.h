#pragma once
// Reading many files on several threads while their results are taken in the files' order: the
// builder's numbering and the orientation in which a book stores a position depend on that order.
#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Runs read(context, i) for i in 0..count-1 on `threads` threads, each with a context of its own
// from makeContext, and take(i, result) on the calling thread in ascending i. A take that returns
// false ends the reading. Readers stay at most a bounded window ahead of the taker.
template <class Context, class Result>
void ReadInOrder(std::size_t count, int threads, const std::function<std::unique_ptr<Context>()>& makeContext,
                 const std::function<Result(Context&, std::size_t)>& read,
                 const std::function<bool(std::size_t, Result&)>& take) {
    threads = std::max(threads, 1);
    const std::size_t window = static_cast<std::size_t>(threads) * 64;
    std::vector<std::optional<Result>> slots(window);
    std::mutex mutex;
    std::condition_variable resultReady, roomFree;
    std::size_t next = 0, taken = 0;
    int waitingReaders = 0;
    bool quit = false;

    auto work = [&] {
        std::unique_ptr<Context> context = makeContext();
        for (;;) {
            std::size_t index;
            {
                std::unique_lock lock(mutex);
                ++waitingReaders;
                roomFree.wait(lock, [&] { return quit || next >= count || next < taken + window; });
                --waitingReaders;
                if (quit || next >= count) return;
                index = next++;
            }
            Result result = read(*context, index);
            {
                std::lock_guard lock(mutex);
                slots[index % window] = std::move(result);
            }
            resultReady.notify_one();  // only the taker waits for results
        }
    };
    std::vector<std::thread> readers;
    for (int i = 0; i < threads; ++i) readers.emplace_back(work);

    for (std::size_t index = 0; index < count; ++index) {
        Result result;
        bool readersWait;
        {
            std::unique_lock lock(mutex);
            std::optional<Result>& slot = slots[index % window];
            resultReady.wait(lock, [&] { return slot.has_value(); });
            result = std::move(*slot);
            slot.reset();
            taken = index + 1;
            readersWait = waitingReaders > 0;
        }
        if (readersWait) roomFree.notify_all();
        if (!take(index, result)) break;
    }
    {
        std::lock_guard lock(mutex);
        quit = true;
    }
    roomFree.notify_all();
    for (std::thread& reader : readers) reader.join();
}
