/*
 * Exercises the pool through its public calls: where and in what order items run, how shutdown and
 * destruction drain the queue, and what happens when an item throws or calls Shutdown itself. The
 * cases queue small lambdas that write to locals, then use WaitIdle, Shutdown or the destructor as
 * the point after which the results are checked.
 */
#include "engine/threads/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace engine;
using namespace std::chrono_literals;

TEST(ThreadPool, RunsEveryItemOnItsWorkers) {
    ThreadPool pool(4);
    EXPECT_EQ(pool.workerCount(), 4);
    std::atomic<int> sum{0};
    std::mutex mutex;
    std::set<std::thread::id> threads;
    for (int i = 1; i <= 1000; ++i)
        ASSERT_TRUE(pool.Queue([&, i] {
            sum += i;
            std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
        }));
    pool.WaitIdle();
    // 1 + 2 + ... + 1000 = 1000 * 1001 / 2 = 500500, so a single lost or repeated item would
    // change the sum.
    EXPECT_EQ(sum.load(), 500500);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
    EXPECT_EQ(pool.pendingCount(), 0u);
}

TEST(ThreadPool, OneWorkerKeepsQueueOrder) {
    ThreadPool pool(1);
    // Needs no lock: the single worker makes all the writes, and WaitIdle returns under the pool's
    // mutex after the last of them.
    std::vector<int> order;
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(pool.Queue([&order, i] { order.push_back(i); }));
    pool.WaitIdle();
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
}

TEST(ThreadPool, ShutdownFinishesQueuedWorkThenRefusesMore) {
    std::atomic<int> done{0};
    ThreadPool pool(2);
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(pool.Queue([&done] {
            std::this_thread::sleep_for(1ms);
            ++done;
        }));
    pool.Shutdown();
    EXPECT_EQ(done.load(), 20);  // nothing queued was dropped
    EXPECT_FALSE(pool.Queue([&done] { ++done; }));
    pool.Shutdown();  // idempotent
    EXPECT_EQ(done.load(), 20);
}

TEST(ThreadPool, DestructorDrainsTheQueue) {
    // Declared outside the block so that it outlives the pool, whose destructor still runs items
    // that write to it.
    std::atomic<int> done{0};
    {
        ThreadPool pool(1);
        for (int i = 0; i < 10; ++i) ASSERT_TRUE(pool.Queue([&done] { ++done; }));
    }
    EXPECT_EQ(done.load(), 10);
}

TEST(ThreadPool, AThrowingItemDoesNotStopTheWorker) {
    ThreadPool pool(1);
    std::atomic<bool> ran{false};
    ASSERT_TRUE(pool.Queue([] { throw std::runtime_error("boom"); }));
    ASSERT_TRUE(pool.Queue([&ran] { ran = true; }));
    pool.WaitIdle();
    EXPECT_TRUE(ran.load());
    EXPECT_FALSE(pool.Queue(nullptr));
}

TEST(ThreadPool, ShutdownFromAWorkerIsRefused) {
    ThreadPool pool(1);
    std::atomic<bool> refused{false};
    ASSERT_TRUE(pool.Queue([&] {
        try {
            // Throws before the pool starts stopping, so the worker returns to its loop and
            // WaitIdle below can finish.
            pool.Shutdown();
        } catch (const std::logic_error&) {
            refused = true;
        }
    }));
    pool.WaitIdle();
    EXPECT_TRUE(refused.load());
}

TEST(ThreadPool, ConcurrentShutdownsJoinOnce) {
    ThreadPool pool(3);
    std::atomic<int> done{0};
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(pool.Queue([&done] { ++done; }));
    // Either call may come first; the later one to get the join lock finds no joinable worker
    // left.
    std::thread other([&pool] { pool.Shutdown(); });
    pool.Shutdown();
    other.join();
    EXPECT_EQ(done.load(), 30);
}
