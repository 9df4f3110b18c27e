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

// Runs read(context, input) on `threads` threads for each input that next() gives until it gives
// nothing, each thread with a context of its own from makeContext, and take(result) on the
// calling thread in the inputs' order. next() is called by one thread at a time. A take that
// returns false ends the reading. Readers stay at most a bounded window ahead of the taker, so
// neither the inputs nor the results are ever held all at once.
template <class Context, class Input, class Result>
void ReadInOrder(int threads, const std::function<std::optional<Input>()>& next,
                 const std::function<std::unique_ptr<Context>()>& makeContext,
                 const std::function<Result(Context&, Input&)>& read, const std::function<bool(Result&)>& take) {
    threads = std::max(threads, 1);
    const std::size_t window = static_cast<std::size_t>(threads) * 64;
    std::vector<std::optional<Result>> slots(window);
    std::mutex mutex;
    std::condition_variable resultReady, roomFree;
    std::size_t handedOut = 0, taken = 0;
    bool inputsEnded = false;
    int waitingReaders = 0;
    bool quit = false;

    auto work = [&] {
        std::unique_ptr<Context> context = makeContext();
        for (;;) {
            std::size_t index;
            std::optional<Input> input;
            {
                std::unique_lock lock(mutex);
                ++waitingReaders;
                roomFree.wait(lock, [&] { return quit || inputsEnded || handedOut < taken + window; });
                --waitingReaders;
                if (quit || inputsEnded) return;
                input = next();
                if (!input) {
                    inputsEnded = true;
                    lock.unlock();
                    resultReady.notify_one();  // the taker may be waiting for an input that never comes
                    roomFree.notify_all();
                    return;
                }
                index = handedOut++;
            }
            Result result = read(*context, *input);
            {
                std::lock_guard lock(mutex);
                slots[index % window] = std::move(result);
            }
            resultReady.notify_one();  // only the taker waits for results
        }
    };
    std::vector<std::thread> readers;
    // However the taking ends, a failing take included, the readers are told to quit and joined
    // before their shared state goes: a reader thread still running at that point would end the
    // program.
    struct QuitAndJoin {
        std::vector<std::thread>& readers;
        std::mutex& mutex;
        std::condition_variable& roomFree;
        bool& quit;
        ~QuitAndJoin() {
            {
                std::lock_guard lock(mutex);
                quit = true;
            }
            roomFree.notify_all();
            for (std::thread& reader : readers) reader.join();
        }
    } quitAndJoin{readers, mutex, roomFree, quit};
    for (int i = 0; i < threads; ++i) readers.emplace_back(work);

    // Readers faster than the taker wait for room all the time. Woken for every result taken, all
    // of them woke to find one free slot: a third of the processor time of a game database's
    // reading pass went to those wake-ups (100,000 games: 16 s of CPU, 10 s this way). Woken once
    // half the window is free, each reads a run of files. The taker also wakes them before it
    // waits itself, so that no reader sleeps while the taker has nothing to take.
    const std::size_t wakeWhenFree = window / 2;
    for (std::size_t index = 0;; ++index) {
        Result result;
        bool wakeReaders;
        {
            std::unique_lock lock(mutex);
            std::optional<Result>& slot = slots[index % window];
            const auto ready = [&] { return slot.has_value() || (inputsEnded && index >= handedOut); };
            if (!ready() && waitingReaders > 0) roomFree.notify_all();
            resultReady.wait(lock, ready);
            if (!slot) break;
            result = std::move(*slot);
            slot.reset();
            taken = index + 1;
            wakeReaders = waitingReaders > 0 && taken + window - handedOut >= wakeWhenFree;
        }
        if (wakeReaders) roomFree.notify_all();
        if (!take(result)) break;
    }
}
