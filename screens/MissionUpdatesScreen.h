#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class GameObject;
class Sprite;
class Text;
class UIImage;
} // namespace engine

/// After a run, before the results: collects the mission-complete, rank-up and mission-coin
/// events that ending the missions round raises, then shows them one popup at a time, newest
/// first, and calls its completion callback when the last popup has closed. Sits inactive under
/// the game-over screen until `Show`.
class MissionUpdatesScreen : public engine::Serializable<MissionUpdatesScreen> {
public:
    /// One event to show.
    struct MissionNotificationStub {
        std::string description;
        /// "Common/RankIcons/<img>" or "Common/MissionIcons/<img>".
        std::string iconPath;
        bool isRankUp = false;
        /// The picture at `iconPath`; null when it is missing or does not load.
        [[nodiscard]] std::shared_ptr<engine::Sprite> icon() const;
    };

    /// A popup over a child ("MissionCompletePopup", "RankUpPopup"): "Dialog/Description",
    /// "Dialog/Icon", and the child "Dialog/OK" whose button closes it with result 1 (the gamepad's
    /// BACK closes it with 0). It is active while its object is.
    struct MissionSystemPopup {
        engine::Ref<engine::GameObject> dialog;
        engine::Ref<engine::Text> descriptionTxt;
        engine::Ref<engine::UIImage> iconImg;
        std::function<void(int)> onClose;

        void Bind(engine::GameObject* object);
        [[nodiscard]] bool isActive() const;
        /// Fills the texts and the icon and opens the popup; `onClose` (may be empty) runs once
        /// with the result when it closes.
        void Show(const MissionNotificationStub& stub, std::function<void(int)> close);
        /// Closes an open popup with `result`; nothing when it is closed.
        void Close(int result);
    };

    void VisitFields(engine::FieldVisitor&) {}

    MissionSystemPopup missionUpdatePopup;
    MissionSystemPopup rankUpdatePopup;
    /// Coins granted by missions and ranks, oldest first.
    std::deque<int> missionCoinRewardQueue;
    /// Events still to show; the back is the newest.
    std::vector<MissionNotificationStub> missionUpdates;

    /// Activates the screen (its event handlers subscribe at once), then keeps `onComplete`,
    /// which runs when the screen switches itself off after the last popup (not when the level
    /// is torn down under it).
    void Show(std::function<void()> onComplete);

    void MissionCompleted(const std::string& id, const std::string& title, const std::string& description,
                          const std::string& img);
    void RankUp(const std::string& id, const std::string& title, const std::string& description,
                const std::string& img);
    void MissionCoinsAwarded(int quantity);
    /// A mission popup closed (any result): flies the oldest queued coin amount.
    void ProcessMissionResult(int result);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    std::function<void()> onComplete_;
    int missionHandler_ = 0;
    int rankHandler_ = 0;
    int coinsHandler_ = 0;
};
