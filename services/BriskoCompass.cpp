/*
 * Stands between the game and the missions engine: static calls pass rounds and statistics down to
 * `GameServices`, and its events come back up through the forwarders that `Init` adds. Grants are
 * forwarded at once, but their finalize event waits for the next `Update`, so several grants share
 * one. `Update` also runs at most one queued action per frame. The semaphore counts the queued
 * actions, and the two must change together under `actionsLock`.
 */
#include "services/BriskoCompass.h"

#include <chrono>

#include "services/GameServices.h"
#include "services/GameServicesStats.h"

void BriskoCompass::Init(const std::string& appVersion, const std::string& appId,
                         const std::vector<std::string>& zoneIds, const std::string& initParam) {
    (void)appVersion;
    (void)zoneIds;
    (void)initParam;
    if (!handlersAdded_) {
        handlersAdded_ = true;
        // Added before the engine is initialised, so that events raised during its start already
        // reach the forwarders.
        GameServices::OnServiceAvailabilityChanged.Add([] { onShowHideCompassUI.Invoke(GameServices::Available()); });
        GameServices::OnGrantDigitalProductItem.Add([](const std::string& reward, int64_t quantity) {
            // Leaving here also leaves the flag unset, so a dropped grant causes no finalize
            // event.
            if (!onGrantDigitalProductItem.HasHandlers()) return;
            // Only the low 32 bits survive: 4294967303 (2^32 + 7) arrives as 7.
            onGrantDigitalProductItem.Invoke(reward, static_cast<int>(static_cast<uint32_t>(quantity)));
            needsGrantDigitalProductItemFinalize = true;
        });
    }
    // An engine without definitions stays inactive: every later call then does nothing.
    static_cast<void>(GameServices::Initialize(appId));
}

void BriskoCompass::StartRound() { GameServices::StartRound(); }

void BriskoCompass::EndRound() { GameServices::EndRound(); }

void BriskoCompass::IncrementStat(const std::string& name, int value) {
    if (value != 0 && GameServices::IsInitialized()) GameServices::Stats().Add(name, static_cast<int64_t>(value));
}

void BriskoCompass::SetStat(const std::string& name, int value) {
    if (GameServices::IsInitialized()) GameServices::Stats().Set(name, value);
}

void BriskoCompass::ApplySessionStats() {
    if (onApplySessionStats.HasHandlers()) onApplySessionStats.Invoke();
}

bool BriskoCompass::isServiceAvailable() { return GameServices::Available(); }

void BriskoCompass::RunOnMainThread(std::function<void()> action) {
    std::lock_guard lock(actionsLock);
    // `Release` goes first because it throws when 32 actions wait, and then nothing has been
    // pushed. `Update` may see the new count early, but it cannot reach the queue until the lock
    // is free.
    semRequest->Release();
    UpdateOnMainThreadActions.push(std::move(action));
}

void BriskoCompass::ResetForTests() {
    onShowHideCompassUI.Clear();
    onGrantDigitalProductItem.Clear();
    onGrantDigitalProductItemFinalize.Clear();
    onApplySessionStats.Clear();
    needsGrantDigitalProductItemFinalize = false;
    handlersAdded_ = false;
    std::lock_guard lock(actionsLock);
    // Count and queue are emptied under one lock; a leftover count would make `Update` take from
    // an empty queue.
    while (semRequest->WaitOne(std::chrono::milliseconds(0))) {}
    UpdateOnMainThreadActions = {};
}

void BriskoCompass::Update() {
    // A zero timeout never holds up the frame. A successful wait promises one queued action, which
    // is why `front` needs no check for an empty queue.
    if (semRequest->WaitOne(std::chrono::milliseconds(0))) {
        std::function<void()> action;
        {
            std::lock_guard lock(actionsLock);
            action = std::move(UpdateOnMainThreadActions.front());
            UpdateOnMainThreadActions.pop();
        }
        // Run outside the lock, so an action that queues another cannot deadlock; an exception
        // passes on to the frame.
        action();
    }
    if (needsGrantDigitalProductItemFinalize) {
        if (onGrantDigitalProductItemFinalize.HasHandlers()) onGrantDigitalProductItemFinalize.Invoke();
        needsGrantDigitalProductItemFinalize = false;
    }
}

void BriskoCompass::OnDisable() { static_cast<void>(GameServices::Save()); }
