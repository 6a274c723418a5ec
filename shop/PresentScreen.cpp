/*
 * Draws a due present and leads the player through opening it. OnClicked is the state machine: a
 * tap opens the sub-screen, the next starts a timed opening, and the timer itself makes the step
 * that pays out. The payout sits in present.onCollected, which also records the collection, so the
 * next TryGetPresent can move on to another present or report none. Back closes the sequence from
 * whichever state it is called in.
 */
#include "shop/PresentScreen.h"

#include "core/GameData.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/routines/Wait.h"
#include "presentation/AudioManager.h"
#include "screens/HomeScreen.h"
#include "shop/ItemPrize.h"
#include "shop/ScreenLookup.h"
#include "ui/Gamepad.h"
#include "ui/ScreenManagerMain.h"

using namespace shopui;

namespace {
void SetInteraction(engine::GameObject& go, bool on) {
    auto* group = go.GetComponent<engine::CanvasGroup>();
    if (!group) group = go.AddComponent<engine::CanvasGroup>();
    group->interactable = on;
}

void DipMusic(bool dip) {
    if (AudioManager* audio = AudioManager::instance) audio->DipMusic(dip);
}
}  // namespace

void PresentScreen::Awake() {
    engine::Transform& xf = transform();
    prizeLabelObj = ObjectAt(xf, "PrizeLabel");
    prizeAmountTxt = Under<engine::Text>(xf, "PrizeLabel/Amount");
    coinObj = ObjectAt(xf, "PrizeLabel/Coin");
    keyObj = ObjectAt(xf, "PrizeLabel/Key");
    if (auto* b = Under<engine::Button>(xf, "Back")) b->onClick.AddListener([this] { Back(); });
    // The gift: each tap moves the opening on by one step.
    if (auto* b = Under<engine::Button>(xf, "Gift")) b->onClick.AddListener([this] { OnClicked(); });
}

void PresentScreen::Enabled() {
    if (!TryGetPresent()) Back();
}

void PresentScreen::Update() {
    // BACK is ignored during the opening, so the player cannot leave between the tap and the
    // payout.
    if (state == State::Opening) return;
    if (Gamepad::GetButtonDown(Gamepad::Button::BACK)) Back();
}

// The daily present goes first; if both are due, the season present follows on the tap after the
// daily one is opened. A new call discards the earlier draw.
bool PresentScreen::TryGetPresent() {
    present = Present{};
    if (GameData::EligibleForPresentForDay()) {
        CreateDailyPresent();
        return true;
    }
    if (GameData::EligibleForPresentForSeason()) {
        CreateChristmasPresent();
        return true;
    }
    return false;
}

// With nothing collected yet the result is 200 coins and no random number is drawn. Later a draw
// of 0.3 is below KEY_CHANCE and gives keys, while 0.7 gives coins, for instance 2 stacks for 100.
// The count is captured by value, so the amount paid equals the amount displayed.
void PresentScreen::CreateDailyPresent() {
    present = Present{};
    const int collected = GameData::GetPresentsCollected();
    if (collected >= 1 && engine::Random::value() < KEY_CHANCE) {
        // The upper bound of Range is exclusive, so the +1 makes KEY_MAX_COUNT reachable;
        // COIN_STACK_MAX_COUNT is already exclusive and needs none.
        const int keys = engine::Random::Range(KEY_MIN_COUNT, KEY_MAX_COUNT + 1);
        present = {Present::Type::Key, keys, [keys] {
                       GameData::AddPresentKeys(keys);
                       GameData::SetPresentCollected();
                   }};
        return;
    }
    const int coins = collected == 0 ? FIRST_PRESENT_COINS
                                     : COIN_STACK * engine::Random::Range(COIN_STACK_MIN_COUNT, COIN_STACK_MAX_COUNT);
    present = {Present::Type::Coin, coins, [coins] {
                   GameData::AddPresentCoins(coins);
                   GameData::SetPresentCollected();
               }};
}

// The prize is not chosen here: PaySeasonPrize reads the streak when the gift is opened.
void PresentScreen::CreateChristmasPresent() { present = {Present::Type::Item, 0, &PresentScreen::PaySeasonPrize}; }

// The streak counts from 0, so 2 is the third day. It is read before the collection is recorded,
// so the prize depends on the streak as it stood before this gift.
void PresentScreen::PaySeasonPrize() {
    switch (GameData::GetPresentsForSeasonCollectedStreak()) {
    case 0: (void)ItemPrize::Get(ItemPrize::Type::BoardDeck); break;
    case 1: (void)ItemPrize::Get(ItemPrize::Type::CostumeSet); break;
    case 2:
        for (int part = 0; part < 3; ++part) (void)ItemPrize::Get(ItemPrize::BoardPartToItemType(part));
        break;
    case 3: (void)ItemPrize::Get(ItemPrize::Type::SpecialBoard); break;
    default: break;  // from the fifth day on the gift is empty
    }
    GameData::SetPresentForSeasonCollected();
}

void PresentScreen::OnClicked() {
    switch (state) {
    case State::Closed: {
        HomeScreen* home = HomeScreen::instance;
        // From Closed, a tap counts only while the home screen shows Splash or Front; otherwise
        // the state stays Closed.
        if (!home || !(home->isShowingScreen(static_cast<int>(HomeScreen::Screen::Splash)) ||
                       home->isShowingScreen(static_cast<int>(HomeScreen::Screen::Front))))
            return;
        home->Open(HomeScreen::Screen::Present);
        state = State::Idle;
        break;
    }
    case State::Idle:
        DipMusic(true);
        // Blocks further taps on the screen, as another OnClicked in Opening would pay out before
        // the wait is over.
        SetInteraction(gameObject(), false);
        state = State::Opening;
        StartRoutine(OpenGift());
        break;
    case State::Opening: OnOpened(); break;
    case State::Opened:
        if (TryGetPresent()) ResetPresent();
        else Back();
        break;
    }
}

engine::Routine PresentScreen::OpenGift() {
    co_await engine::WaitForSecondsRealtime(OPENING_SECONDS);
    // The check stops the timer from pushing a sequence that has already moved on; in Opened the
    // same call would draw the next present or leave.
    if (state == State::Opening) OnClicked();
}

// Pays before saving so that the save includes the prize. For an item the whole label is hidden,
// so its value of 0 is not seen.
void PresentScreen::OnOpened() {
    if (present.onCollected) present.onCollected();
    (void)GameData::Save();
    if (auto* o = coinObj.get()) o->SetActive(present.type == Present::Type::Coin);
    if (auto* o = keyObj.get()) o->SetActive(present.type == Present::Type::Key);
    if (auto* o = prizeLabelObj.get()) o->SetActive(present.type != Present::Type::Item);
    if (auto* t = prizeAmountTxt.get()) t->SetText(std::to_string(present.value));
    SetInteraction(gameObject(), true);
    state = State::Opened;
}

void PresentScreen::ResetPresent() {
    if (auto* o = prizeLabelObj.get()) o->SetActive(false);
    state = State::Idle;
}

void PresentScreen::Back() {
    if (TryGetPresent()) ResetPresent();
    DipMusic(false);
    if (ScreenManagerMain* root = ScreenManagerMain::instance) root->Open(ScreenManagerMain::Screen::Home, 1);
    // Set last because ResetPresent leaves the state at Idle.
    state = State::Closed;
}
