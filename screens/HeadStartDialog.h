#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas/Sprite.h"
#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class GameObject;
class Text;
class UIImage;
} // namespace engine

/// The offer before a restart: one power-up, bought with a key or a rewarded video, that starts
/// with the next run. Each showing offers the next option of a shuffled cycle shared by every
/// dialog of the process. Results: 0 declined (also the gamepad's BACK), 1 pay a key, 2 watch a
/// video for a key; the buttons "Dialog/Options/Dismiss", "Dialog/Options/UseKey" and
/// "Dialog/Options/WatchAd" answer them.
class HeadStartDialog : public engine::Serializable<HeadStartDialog> {
public:
    struct HeadStartOption {
        /// A power-up data-set id.
        std::string ID;
        /// A translation key.
        std::string label;
        std::shared_ptr<engine::Sprite> icon;
        void VisitFields(engine::FieldVisitor& v);
    };

    /// The stored preference the next run's play start reads and clears.
    static constexpr const char* PREF_HEAD_START = "HeadStartPowerup";

    void VisitFields(engine::FieldVisitor& v);

    std::vector<HeadStartOption> headStarts;
    engine::Ref<engine::Text> keyTallyTxt;
    engine::Ref<engine::Text> headStartTxt;
    engine::Ref<engine::UIImage> headStartIcon;
    engine::Ref<engine::GameObject> useKeyOffer;
    /// The option on offer now.
    HeadStartOption headStart;

    /// The shared cycle: a permutation of the option indices, and the position of the next offer.
    static inline std::vector<int> indices;
    static inline int headStartIndex = 0;

    /// Opens the dialog (which picks the next offer at once) and keeps `onClose`, called exactly
    /// once when the dialog's business ends.
    void Show(std::function<void()> onClose);
    void ResolveDialog(int result);
    /// Spends the key, stores the head start, saves, and closes.
    void HeadStartTransaction();
    void OnAdShowResult(const std::string& rewardName, int rewardAmount);
    /// Reshuffles `indices` with an unseeded generator (the clock, or a fixed session seed).
    static void ShuffleHeadStartIndices();
    void EnableInteraction(bool on);

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    /// Hides the dialog and runs the close callback once.
    void Close();
    std::function<void()> onClose_;
};
