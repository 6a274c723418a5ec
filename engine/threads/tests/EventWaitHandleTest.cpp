/*
 * Checks manual-reset and auto-reset events, first on one thread with zero or short timeouts, then
 * with several waiting threads that count their passes in an atomic. The last case drives a
 * semaphore and an event through the shared WaitHandle interface.
 */
#include "engine/threads/EventWaitHandle.h"
#include "engine/threads/Semaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace engine;
using namespace std::chrono_literals;

TEST(EventWaitHandle, ManualResetStaysSignalledUntilReset) {
    ManualResetEvent event(false);
    EXPECT_FALSE(event.WaitOne(0ms));
    event.Set();
    EXPECT_TRUE(event.WaitOne(0ms));
    EXPECT_TRUE(event.WaitOne(0ms));
    event.Reset();
    EXPECT_FALSE(event.WaitOne(5ms));
    EXPECT_TRUE(ManualResetEvent(true).WaitOne(0ms));
}

TEST(EventWaitHandle, AutoResetLetsOneWaiterThroughPerSet) {
    AutoResetEvent event(true);
    EXPECT_TRUE(event.WaitOne(0ms));
    EXPECT_FALSE(event.WaitOne(0ms));  // cleared by the waiter that passed
    event.Set();
    event.Set();  // already signalled: still only one pass
    EXPECT_TRUE(event.WaitOne(0ms));
    EXPECT_FALSE(event.WaitOne(0ms));
}

TEST(EventWaitHandle, ManualSetReleasesEveryWaiter) {
    ManualResetEvent event(false);
    std::atomic<int> passed{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i) waiters.emplace_back([&] {
        event.WaitOne();
        ++passed;
    });
    // Gives the threads time to block. The zero check holds even if some have not started yet,
    // since none can pass before Set.
    std::this_thread::sleep_for(10ms);
    EXPECT_EQ(passed.load(), 0);
    event.Set();
    for (auto& t : waiters) t.join();
    EXPECT_EQ(passed.load(), 4);
}

TEST(EventWaitHandle, AutoSetReleasesOneWaiterAtATime) {
    AutoResetEvent event(false);
    std::atomic<int> passed{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i) waiters.emplace_back([&] {
        // The bounded wait lets the joins at the end finish even if a wake-up goes missing.
        if (event.WaitOne(2000ms)) ++passed;
    });
    std::this_thread::sleep_for(10ms);
    for (int expected = 1; expected <= 3; ++expected) {
        event.Set();
        const auto deadline = std::chrono::steady_clock::now() + 1s;
        while (passed.load() < expected && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
        // The extra 5 ms gives a second waiter time to show up, so one Set that released two would
        // push the count past expected.
        std::this_thread::sleep_for(5ms);
        EXPECT_EQ(passed.load(), expected);
    }
    for (auto& t : waiters) t.join();
}

TEST(WaitHandle, OnePollServesSemaphoresAndEvents) {
    // What a per-frame poll sees: false until the other side signals, then true once.
    Semaphore waiter(0, 1);
    AutoResetEvent closed(false);
    WaitHandle* handles[] = {&waiter, &closed};
    for (WaitHandle* handle : handles) EXPECT_FALSE(handle->WaitOne(0ms));
    std::thread worker([&] {
        (void)waiter.Release();
        closed.Set();
    });
    // Joining first guarantees that both signals are in place before the polls, so a zero timeout
    // is enough to see them.
    worker.join();
    for (WaitHandle* handle : handles) {
        EXPECT_TRUE(handle->WaitOne(0ms));
        EXPECT_FALSE(handle->WaitOne(0ms));
    }
}
