/*
 * Gives each store test its own folder, engine and profile, and records what the store code
 * reports. The `StoreTest` constructor resets the statics, points the save path at the new folder
 * and installs hooks that turn analytics calls and transaction events into short texts, which
 * tests compare as lists. Tests drive frames with `Step`, or with `StepUntil` when worker threads
 * are involved. The destructor undoes this in order: pending saves finish first, the folder goes
 * last.
 */
#pragma once

// A fresh process for the store's tests: folders in a temporary directory, an engine, a loaded
// profile whose shop knows the coin and key packs, and the store's statics at their start
// values. Header-only; not part of the library.

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/CryptoKeySetting.h"
#include "core/GameData.h"
#include "core/Persist.h"
#include "engine/application/Application.h"
#include "engine/core/Engine.h"
#include "store/AdMediation.h"
#include "store/CreditedPurchases.h"
#include "store/IAB.h"
#include "store/InterstitialAd.h"
#include "store/PurchaseSignature.h"
#include "store/StoreAnalytics.h"
#include "store/StoreManager.h"
#include "store/android/Activity.h"

namespace store_testing {

/// Coins per unit of the coin packs, keys per unit of the key packs.
inline constexpr int COINS_PER_PACK = 1000;
inline constexpr int KEYS_PER_PACK = 5;

// Called at both ends of a test, so a test neither inherits state nor leaves any behind.
inline void ResetStoreStatics() {
    StoreManager::ResetForTests();
    StoreAnalytics::Clear();
    CreditedPurchases::Forget();
    AdMediation::ResetForTests();
    InterstitialAd::Reset();
    PurchaseSignature::SetPublicKey("");
    android::app::Activity::ForgetCurrent();
    // These flags are statics outside `GameData::current`, so a new profile object alone would not
    // clear them.
    GameData::hasCoinDoubler = GameData::hasKeyDoubler = GameData::adsRemoved = false;
}

class StoreTest : public ::testing::Test {
protected:
    StoreTest() : dir(FreshFolder()) {
        ResetStoreStatics();
        CryptoKeySetting::SetContentFolder(ZS_CONTENT_DIR);
        GameData::SetSaveGamePath((dir / "save").string());
        GameData::services = ProfileServices{};
        // Stands in for the shop's catalogue: "kx.coinpack.1" gives 1000 coins and no keys,
        // "kx.keypack.1" 5 keys and no coins. Other ids, such as "skater.removeads", are no shop
        // item.
        GameData::services.shopItem = [](const std::string& id) -> std::optional<ProfileServices::ShopItem> {
            if (id.starts_with("kx.coinpack.")) return ProfileServices::ShopItem{COINS_PER_PACK, 0};
            if (id.starts_with("kx.keypack.")) return ProfileServices::ShopItem{0, KEYS_PER_PACK};
            return std::nullopt;
        };
        GameData::current = std::make_unique<GameData>();
        StoreAnalytics::IAPEvent = [this](const std::string& action, const std::string& product) {
            reports.push_back("IAP " + action + " " + product);
        };
        StoreAnalytics::AdvertisingEvent = [this](const std::string& category, const std::string& result) {
            reports.push_back("Ad " + category + " " + result);
        };
        StoreAnalytics::Transaction = [this](const std::string& id, const std::string& amount, const std::string& currency,
                                             const std::string&, const std::string&) {
            reports.push_back("Revenue " + id + " " + amount + " " + currency);
        };
        StoreAnalytics::LogException = [this](const std::string& error, bool) {
            // Errors may be logged off the main thread, so this list has a lock; the other lists
            // are appended to without one.
            std::lock_guard lock(exceptionsMutex);
            exceptions.push_back(error);
        };
        // Must follow `ResetStoreStatics`, which drops every subscription. The state is recorded
        // as its number, so a deferred pack reads "kx.coinpack.1 4".
        StoreManager::TransactionUpdateEvent.Add(
            [this](const std::string& product, StoreManager::SKPaymentTransactionState state) {
                events.push_back(product + " " + std::to_string(static_cast<int>(state)));
            });
    }
    ~StoreTest() override {
        (void)Persist::WaitForPendingSaves();
        GameData::current.reset();
        GameData::services = ProfileServices{};
        // Removes the subscription whose handler captures this fixture before the fixture is gone.
        ResetStoreStatics();
        std::filesystem::remove_all(dir);
    }

    static std::filesystem::path FreshFolder() {
        static int serial = 0;
        // The process id separates test programs running side by side, the serial the tests within
        // one: the second test of process 4211 uses "zs-store-4211-2".
        auto folder = std::filesystem::temp_directory_path() /
                      ("zs-store-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        // Process ids are reused, so an interrupted earlier run may have left a folder of this
        // name.
        std::filesystem::remove_all(folder);
        engine::Application::ConfigureFolders("game", folder);
        return folder;
    }

    void Step(int frames = 1, double seconds = 1.0 / 60.0) {
        for (int i = 0; i < frames; ++i) engine.Step(seconds);
    }
    /// Steps (with short pauses for the worker threads) until `done` holds; false after ~5 s.
    template <class F>
    bool StepUntil(F&& done) {
        // 500 rounds of 10 ms make the 5 seconds; the time spent in the frames comes on top.
        for (int i = 0; i < 500; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            Step();
        }
        // The last round ends with a step, whose effect is still to be checked.
        return done();
    }

    // Declared before `engine` on purpose: members are built in this order, so `FreshFolder` has
    // configured the application folders when the engine is constructed.
    std::filesystem::path dir;
    engine::Engine engine;
    std::vector<std::string> reports;
    std::vector<std::string> events;
    std::mutex exceptionsMutex;
    std::vector<std::string> exceptions;
};

}  // namespace store_testing
