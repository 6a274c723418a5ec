/*
 * Connects mission rewards and run statistics with the player profile. `Setup` creates the facade,
 * starts it and subscribes three handlers: one books coins and keys, one saves the profile after
 * grants, and one feeds the finished run's totals to the engine. The handlers are added after
 * `Init`, so they miss a grant raised while the engine first starts.
 */
#include "services/BriskoCompassWrapper.h"

#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/Global.h"
#include "core/LoadProblemNotice.h"
#include "engine/core/GameObject.h"
#include "services/BriskoCompass.h"
#include "services/GameServices.h"
#include "skater/SkateController.h"

void BriskoCompassWrapper::Setup() {
    if (Global::instance == nullptr) return;
    // An existing component is kept, so calling `Setup` again does not put a second one on the
    // object.
    if (BriskoCompass::instance == nullptr)
        BriskoCompass::instance = Global::instance->gameObject().AddComponent<BriskoCompass>();
    BriskoCompass::Init("", "", {}, "");
    LoadProblemNotice::Show(GameServices::LoadProblem());
    // The facade is initialised on each call but the handlers are added once; added twice, they
    // would book each grant twice.
    if (subscribed_) return;
    subscribed_ = true;
    BriskoCompass::onGrantDigitalProductItem.Add(&HandleGrantDigitalProductItem);
    BriskoCompass::onGrantDigitalProductItemFinalize.Add(&HandleGrantDigitalProductItemFinalize);
    BriskoCompass::onApplySessionStats.Add(&HandleSyncCompassStats);
}

void BriskoCompassWrapper::HandleGrantDigitalProductItem(const std::string& product, int quantity) {
    if (product == "coins") {
        // The profile is changed before the refresh and the event, so listeners see the new total.
        GameData::AddMissionCoins(quantity);
        GameManager::RefreshCoins();
        if (onAddMissionCoins.HasHandlers()) onAddMissionCoins.Invoke(quantity);
    } else if (product == "keys") {
        GameData::AddMissionKeys(quantity);
        GameManager::RefreshKeys();
    }
}

void BriskoCompassWrapper::HandleGrantDigitalProductItemFinalize() {
    // Without a loaded profile there is nothing to write, and the result of the save is not used.
    if (GameData::IsLoaded()) static_cast<void>(GameData::Save());
}

std::string BriskoCompassWrapper::CrashStatName(int crashType) {
    using C = SkateController::CrashType;
    // The code comes from a plain integer list, so a number outside the enum is possible. It
    // matches no case and falls through to the empty name.
    switch (static_cast<C>(crashType)) {
        case C::Landing: return "crash_landing";
        case C::Hazard: return "crash_hazard";
        case C::Environment: return "crash_environment";
        case C::Skid: return "crash_skid";
        case C::Fall: return "crash_fall";
        case C::Pedestrian: return "crash_pedestrian";
        case C::Vehicle: return "crash_vehicle";
        case C::LandOnTrick: return "crash_landontrick";
        case C::Hydrant: return "crash_hydrant";
        case C::OutOfBounds: return "crash_outofbounds";
    }
    return {};
}

void BriskoCompassWrapper::HandleSyncCompassStats() {
    // Millimetres, truncated toward zero.
    BriskoCompass::IncrementStat("distance_travelled", static_cast<int>(GameData::travelledDistance * 1000.0f));
    // Zero totals need no check here, since `IncrementStat` queues nothing for them.
    BriskoCompass::IncrementStat("coins_collected", GameData::coinsCollected);
    BriskoCompass::IncrementStat("keys_collected", GameData::keysCollected);
    BriskoCompass::IncrementStat("grinds", GameData::grindsCompleted);
    BriskoCompass::IncrementStat("tricks", GameData::tricksCompleted);
    BriskoCompass::IncrementStat("helicopter_rides", GameData::helicopterRides);
    // Crashes are counted by repetition: two vehicle crashes queue two changes of 1 to
    // "crash_vehicle".
    for (const int32_t crash : GameData::crashTypes) {
        const std::string name = CrashStatName(crash);
        if (!name.empty()) BriskoCompass::IncrementStat(name, 1);
    }
}
