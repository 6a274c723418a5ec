#pragma once

#include <functional>

#include "engine/core/Ref.h"
#include "engine/routines/Routine.h"
#include "engine/resources/Serializable.h"
#include "ui/UIScreen.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

/// The home screen's Present sub-screen (6): the daily present (200 coins the first time, then
/// an even chance of 1 to 3 keys or 50, 100 or 150 coins, every 6 hours) and the season present
/// (by the day streak: a deck, a costume set, a board combination, a special board, then
/// nothing), opened in four steps: Closed, Idle, Opening, Opened.
///
/// The gift's 3-D model, the camera moves and the prize popup are not driven yet; an item prize
/// is unlocked when the gift opens and keeps the current equipment.
class PresentScreen : public engine::Serializable<PresentScreen, UIScreen> {
public:
    enum class State { Closed = 0, Idle = 1, Opening = 2, Opened = 3 };

    struct Present {
        enum class Type { Coin = 0, Key = 1, Item = 2 };
        Type type = Type::Coin;
        /// Coins or keys; 0 for an item.
        int value = 0;
        /// Pays the present out.
        std::function<void()> onCollected;
    };

    static constexpr int COIN_STACK = 50;
    static constexpr int COIN_STACK_MIN_COUNT = 1;
    /// Exclusive: 1 to 3 stacks.
    static constexpr int COIN_STACK_MAX_COUNT = 4;
    static constexpr int KEY_MIN_COUNT = 1;
    /// Inclusive.
    static constexpr int KEY_MAX_COUNT = 3;
    static constexpr float KEY_CHANCE = 0.5f;
    static constexpr int FIRST_PRESENT_COINS = 200;
    /// How long the gift takes to open once tapped (real seconds).
    static constexpr float OPENING_SECONDS = 1.0f;

    State state = State::Closed;
    Present present;
    engine::Ref<engine::GameObject> prizeLabelObj;
    engine::Ref<engine::Text> prizeAmountTxt;
    engine::Ref<engine::GameObject> coinObj;
    engine::Ref<engine::GameObject> keyObj;

    /// Prepares the due present, drawn afresh; false when none is due.
    [[nodiscard]] bool TryGetPresent();
    void CreateDailyPresent();
    /// The season present: its prize follows the day streak.
    void CreateChristmasPresent();
    /// Advances the opening by one step.
    void OnClicked();
    void OnOpened();
    void ResetPresent();
    void Back();

    void VisitFields(engine::FieldVisitor& v) { UIScreen::VisitFields(v); }

protected:
    void Awake() override;
    void Enabled() override;
    void Update() override;

private:
    static void PaySeasonPrize();
    /// The gift's opening: after `OPENING_SECONDS` the sequence moves on to Opened.
    engine::Routine OpenGift();
};
