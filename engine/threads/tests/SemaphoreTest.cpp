/*
 * Covers the counting semaphore from constructor checks and single-threaded counting to a timed
 * wait, a wake-up across threads and a limit on concurrent holders. Release returns the count from
 * before the call, so the expectations on it also pin what earlier takes left behind.
 */
#include "engine/threads/Semaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace engine;
using namespace std::chrono_literals;

TEST(Semaphore, ConstructionChecksItsCounts) {
    EXPECT_THROW(Semaphore(0, 0), std::invalid_argument);
    EXPECT_THROW(Semaphore(-1, 3), std::invalid_argument);
    EXPECT_THROW(Semaphore(4, 3), std::invalid_argument);
    const Semaphore s(2, 3);
    EXPECT_EQ(s.currentCount(), 2);
    EXPECT_EQ(s.maximumCount(), 3);
}

TEST(Semaphore, CountsTakesAndReleases) {
    Semaphore s(1, 2);
    EXPECT_TRUE(s.WaitOne(0ms));
    EXPECT_FALSE(s.WaitOne(0ms));  // a zero timeout polls
    EXPECT_FALSE(s.WaitOne(-5ms));
    EXPECT_EQ(s.Release(), 0);
    EXPECT_EQ(s.Release(), 1);
    EXPECT_EQ(s.currentCount(), 2);
}

TEST(Semaphore, ReleaseBeyondTheMaximumThrowsAndKeepsTheCount) {
    Semaphore s(1, 2);
    // 1 + 2 would pass the maximum of 2, so the whole release is refused and the count stays 1
    // instead of being topped up.
    EXPECT_THROW(s.Release(2), SemaphoreFullError);
    EXPECT_EQ(s.currentCount(), 1);
    EXPECT_THROW(s.Release(0), std::invalid_argument);
    EXPECT_EQ(s.Release(1), 1);
    EXPECT_THROW(s.Release(), SemaphoreFullError);
}

TEST(Semaphore, TimesOutThenWakesOnRelease) {
    Semaphore s(0, 1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(s.WaitOne(30ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);

    std::atomic<bool> passed{false};
    std::thread waiter([&] {
        s.WaitOne();
        passed = true;
    });
    std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(passed.load());
    // The count was 0 before this call; the waiter takes the one added, so it is 0 again after the
    // join.
    EXPECT_EQ(s.Release(), 0);
    waiter.join();
    EXPECT_TRUE(passed.load());
    EXPECT_EQ(s.currentCount(), 0);
}

TEST(Semaphore, LimitsConcurrency) {
    Semaphore s(2, 2);
    std::atomic<int> inside{0}, peak{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            for (int j = 0; j < 20; ++j) {
                s.WaitOne();
                const int now = ++inside;
                int seen = peak.load();
                // Raises peak to now unless another thread already stored as much; a failed
                // exchange reloads seen, so the comparison is repeated against the newer value.
                while (now > seen && !peak.compare_exchange_weak(seen, now)) {}
                std::this_thread::yield();
                --inside;
                (void)s.Release();
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_LE(peak.load(), 2);
    EXPECT_EQ(s.currentCount(), 2);
}
