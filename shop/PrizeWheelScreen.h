#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "shop/ItemPrize.h"
#include "engine/routines/Routine.h"
#include "engine/resources/Serializable.h"
#include "ui/UIScreen.h"

class BaseTween;
class ItemPrizeDisplay;
class PrizeWheel;
class PrizeWheelEnhancementManager;

namespace engine {
class Animator;
class GameObject;
class Text;
}  // namespace engine

/// The prize wheel screen: a costume wheel (150 coins a spin) and a board wheel (500). The player
/// picks one ("Normal/SpinCostume/Button", "Normal/SpinBoard/Button"), may watch videos to
/// enhance its segments ("Prespin/Enhance"), flicks it (or presses "Prespin/Spin"), pays when
/// the spin launches and wins the segment's item, shown in the prize popup with the choice to
/// equip it. The 3-D stage (`prizeWheelRootObj`, children "CostumeWheel" and "BoardWheel") is
/// shown with the screen; its animator takes the state triggers. The opener says where leaving
/// goes (`onExit`) and where equipping goes (`onEquipExit`, may be empty).
class PrizeWheelScreen : public engine::Serializable<PrizeWheelScreen, UIScreen> {
public:
    enum class State { Normal = 0, Prespin = 1, Spinning = 2 };

    static constexpr int COSTUME_SPIN_PRICE = 150;
    static constexpr int BOARD_SPIN_PRICE = 500;
    /// The flick of the "Spin" button (keys, gamepad), degrees per frame: between the launch
    /// speed and the top speed.
    static constexpr float BUTTON_FLICK_MIN = 6.0f;
    static constexpr float BUTTON_FLICK_MAX = 10.0f;

    static inline PrizeWheelScreen* instance = nullptr;

    void VisitFields(engine::FieldVisitor& v);

    std::array<engine::Ref<engine::GameObject>, 3> stateScreens;
    /// The 3-D wheel stage (set in the scene).
    engine::Ref<engine::GameObject> prizeWheelRootObj;
    engine::Ref<engine::Animator> cameraAnimator;
    engine::Ref<PrizeWheel> costumeWheel, boardWheel, activeWheel;
    engine::Ref<PrizeWheelEnhancementManager> costumeWheelEnhancement, boardWheelEnhancement, activeWheelEnhancement;
    engine::Ref<BaseTween> prizePreviewTabTween;
    std::vector<engine::Ref<engine::GameObject>> prizePreviewTabs;
    engine::Ref<engine::Text> costumeSpinCostText, boardSpinCostText;
    engine::Ref<engine::GameObject> prizeEnhanceBtnObj;
    engine::Ref<ItemPrizeDisplay> prizeDisplay;
    std::function<void()> onExit;
    std::function<void(const std::string&)> onEquipExit;
    State state = State::Normal;

    void Show(std::function<void()> exit, std::function<void(const std::string&)> equipExit);
    void ChangeState(State next);
    void SelectWheel(PrizeWheel* wheel, PrizeWheelEnhancementManager* enhancement);
    void UpdateSpinAvaliability();
    void UpdatePrizeTab(int index);
    void OnSpin();
    void OnResult(const std::string& prizeID);
    void ViewEnhancementAd();
    void OnAdResult(const std::string& rewardName, int rewardAmount);
    void OnAdClosed();
    void Back();
    /// Leaves: the back sound, one frame, then `exitAction`, then the stage and the screen go off.
    engine::Routine Exit(std::function<void()> exitAction);
    /// The "Spin" button: flicks the active wheel.
    void SpinButton();
    /// The item-prize kind named exactly `id` (case matters); none for another name.
    [[nodiscard]] static std::optional<ItemPrize::Type> ParsePrizeID(const std::string& id);

protected:
    void Awake() override;
    void Enabled() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    [[nodiscard]] int PriceOf(const PrizeWheel* wheel) const;
    void OnPrizeClosed(int result, const std::string& prizeID, std::function<void()> equip);
    int coinsHandler_ = -1;
};
