/*
 * Queues the events of a finished run and plays them back as popups. While the object is active,
 * its handlers push mission and rank events to missionUpdates and coin amounts to
 * missionCoinRewardQueue. Update opens the next popup once neither is open; with nothing left it
 * switches the object off and calls the callback given to Show. Closing a mission popup also drops
 * one coin amount. The first event has to be raised before the Update that follows Show, which
 * would otherwise find an empty list and finish.
 */
#include "screens/MissionUpdatesScreen.h"

#include <fmt/format.h>

#include "engine/canvas/Sprite.h"
#include "engine/canvas/Text.h"
#include "engine/canvas/UIImage.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "screens/ScreenChildren.h"
#include "services/BriskoCompassWrapper.h"
#include "services/GameServices.h"
#include "ui/Gamepad.h"

namespace {
constexpr const char* RANK_ICON_PATH = "Common/RankIcons";
constexpr const char* MISSION_ICON_PATH = "Common/MissionIcons";
} // namespace

std::shared_ptr<engine::Sprite> MissionUpdatesScreen::MissionNotificationStub::icon() const {
    try {
        return engine::Resources::Load<engine::Sprite>(iconPath);
    } catch (const std::exception&) {
        return nullptr; // a bad picture keeps the popup's own icon
    }
}

// The OK handler captures this, so the popup must stay at the same address after Bind; both popups
// are members of the screen for as long as it lives. With a null object the popup stays unbound
// and isActive is false.
void MissionUpdatesScreen::MissionSystemPopup::Bind(engine::GameObject* object) {
    if (object == nullptr) return;
    dialog = object;
    descriptionTxt = ScreenChildren::TextAt(&object->transform(), "Dialog/Description");
    iconImg = ScreenChildren::ImageAt(&object->transform(), "Dialog/Icon");
    (void)ScreenChildren::OnClick(&object->transform(), "Dialog/OK", [this] { Close(1); });
    object->SetActive(false);
}

bool MissionUpdatesScreen::MissionSystemPopup::isActive() const { return dialog && dialog->activeSelf(); }

void MissionUpdatesScreen::MissionSystemPopup::Show(const MissionNotificationStub& stub,
                                                    std::function<void(int)> close) {
    if (descriptionTxt) descriptionTxt->SetText(stub.description);
    if (iconImg)
        if (auto picture = stub.icon()) iconImg->sprite = std::move(picture);
    onClose = std::move(close);
    if (dialog) dialog->SetActive(true);
}

void MissionUpdatesScreen::MissionSystemPopup::Close(int result) {
    if (!isActive()) return;
    // The object is switched off and onClose moved out before the call, so the callback sees a
    // closed popup and may open it again with a new callback without losing that one.
    dialog->SetActive(false);
    if (auto close = std::exchange(onClose, {})) close(result);
}

void MissionUpdatesScreen::Awake() {
    missionUpdatePopup.Bind(ScreenChildren::Object(&transform(), "MissionCompletePopup"));
    rankUpdatePopup.Bind(ScreenChildren::Object(&transform(), "RankUpPopup"));
}

void MissionUpdatesScreen::Show(std::function<void()> onComplete) {
    gameObject().SetActive(true);
    onComplete_ = std::move(onComplete);
}

void MissionUpdatesScreen::OnEnable() {
    missionHandler_ = GameServices::onMissionComplete.Add(
        [this](const std::string& id, const std::string& title, const std::string& description, const std::string& img) {
            MissionCompleted(id, title, description, img);
        });
    rankHandler_ = GameServices::onRankUp.Add(
        [this](const std::string& id, const std::string& title, const std::string& description, const std::string& img) {
            RankUp(id, title, description, img);
        });
    coinsHandler_ = BriskoCompassWrapper::onAddMissionCoins.Add([this](int quantity) { MissionCoinsAwarded(quantity); });
}

void MissionUpdatesScreen::OnDisable() {
    // The ids saved by OnEnable remove exactly these handlers; left in place they would call into
    // a screen that is off or gone.
    GameServices::onMissionComplete.Remove(missionHandler_);
    GameServices::onRankUp.Remove(rankHandler_);
    BriskoCompassWrapper::onAddMissionCoins.Remove(coinsHandler_);
}

void MissionUpdatesScreen::MissionCompleted(const std::string&, const std::string&, const std::string& description,
                                            const std::string& img) {
    // The coin counter would hold its value here until the mission coins have flown in; the
    // counter and the coin flight come with the interface widgets.
    missionUpdates.push_back({description, fmt::format("{0}/{1}", MISSION_ICON_PATH, img), false});
}

void MissionUpdatesScreen::RankUp(const std::string&, const std::string& title, const std::string&,
                                  const std::string& img) {
    // The popup text for a rank event is its title, while a mission event uses its description.
    missionUpdates.push_back({title, fmt::format("{0}/{1}", RANK_ICON_PATH, img), true});
}

void MissionUpdatesScreen::MissionCoinsAwarded(int quantity) { missionCoinRewardQueue.push_back(quantity); }

void MissionUpdatesScreen::ProcessMissionResult(int) {
    // The amount is taken (oldest first) whether or not it can fly: the coins themselves were
    // already added to the profile by the missions engine.
    if (!missionCoinRewardQueue.empty()) missionCoinRewardQueue.pop_front();
}

void MissionUpdatesScreen::Update() {
    if (Gamepad::GetButtonDown(Gamepad::Button::BACK)) {
        // Close does nothing on a closed popup, so both can be called. The check below then finds
        // neither open, and the next popup appears in this same Update.
        missionUpdatePopup.Close(0);
        rankUpdatePopup.Close(0);
    }
    if (missionUpdatePopup.isActive() || rankUpdatePopup.isActive()) return;
    if (missionUpdates.empty()) {
        // Only the end of the popups completes: a level torn down under open popups does not
        // go on to bank the run into a profile that may be gone.
        auto done = std::exchange(onComplete_, {});
        gameObject().SetActive(false);
        if (done) done();
        return;
    }
    // Copied, because pop_back destroys the element that Show still needs.
    const MissionNotificationStub stub = missionUpdates.back();
    missionUpdates.pop_back();
    if (stub.isRankUp) {
        // No callback here, so closing a rank popup leaves the coin queue as it is.
        rankUpdatePopup.Show(stub, {});
    } else {
        missionUpdatePopup.Show(stub, [this](int result) { ProcessMissionResult(result); });
    }
}
