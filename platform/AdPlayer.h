#pragma once

#include <functional>
#include <memory>

#include "engine/core/Cloneable.h"
#include "platform/AdSdk.h"

namespace engine {
class GameObject;
class Text;
class UIImage;
}  // namespace engine

namespace platform {

/// The ad SDK's full-screen player: a "video" of a few seconds with a countdown and a close
/// button. Played to the end, the ad is watched (a rewarded video pays its reward then, and only
/// then); the close button, "Cancel" (Escape, the gamepad's B) or a touch on it closes it early.
/// Time is unscaled, so a game paused or muted for the ad does not hold it. Main thread.
class AdPlayer : public engine::Cloneable<AdPlayer> {
public:
    static constexpr float REWARDED_SECONDS = 5.0f;
    static constexpr float INTERSTITIAL_SECONDS = 3.0f;
    /// How long an ad closed by `autoAnswer` plays first (unscaled seconds).
    static constexpr float AUTO_CLOSE_SECONDS = 1.0f;

    enum class AutoAnswer { None, Watch, Close };

    /// Builds the player under this component's object (hidden until `Play`).
    void Build();
    /// Plays `ad`; an ad already playing is closed first.
    void Play(std::shared_ptr<AdSdk::Placeholder> ad);
    /// Leaves the ad early (nothing when none plays).
    void Close();
    [[nodiscard]] bool playing() const { return static_cast<bool>(ad_); }
    /// Scenario runs: `Watch` lets every ad play to its end without input; `Close` closes each
    /// after `AUTO_CLOSE_SECONDS`.
    AutoAnswer autoAnswer = AutoAnswer::None;
    /// Called with true when an ad comes up and false when it goes.
    std::function<void(bool up)> onShown;

protected:
    void Update() override;

private:
    void Finish(bool watched);

    std::shared_ptr<AdSdk::Placeholder> ad_;
    float length_ = 0;
    float played_ = 0;
    engine::GameObject* root_ = nullptr;
    engine::GameObject* close_ = nullptr;
    engine::UIImage* picture_ = nullptr;
    engine::UIImage* band_ = nullptr;
    engine::UIImage* progress_ = nullptr;
    engine::Text* headline_ = nullptr;
    engine::Text* countdown_ = nullptr;
};

}  // namespace platform
