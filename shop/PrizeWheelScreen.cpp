/*
 * Runs the prize wheel screen from choosing a wheel to closing the prize popup. SelectWheel sets
 * activeWheel, which the later steps read, and moves to Prespin; there the player may watch an ad
 * for better segments, then drags the wheel or presses Spin. The wheel's events lead on: OnSpin
 * takes the coins, UpdatePrizeTab follows the ticks, and OnResult builds the prize and opens the
 * popup. OnPrizeClosed resets the wheel and returns to Normal or leaves through Exit.
 */
#include "shop/PrizeWheelScreen.h"

#include "core/GameData.h"
#include "core/GameManager.h"
#include "engine/animation/Animator.h"
#include "engine/canvas/Selectable.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/render/RenderTexture.h"
#include "engine/resources/Fields.h"
#include "engine/routines/Wait.h"
#include "online/DeepLinks.h"
#include "presentation/AudioManager.h"
#include "services/Analytics.h"
#include "shop/BoardSkin.h"
#include "shop/InsufficientFundsDialog.h"
#include "shop/ItemPreviewSystem.h"
#include "shop/ItemPrizeDisplay.h"
#include "shop/PrizeWheel.h"
#include "shop/PrizeWheelEnhancementManager.h"
#include "shop/PrizeWheelItem.h"
#include "shop/ScreenLookup.h"
#include "store/AdMediation.h"
#include "ui/BaseTween.h"
#include "ui/Gamepad.h"
#include "ui/ScreenManagerMain.h"
#include "ui/UICoins.h"

using namespace shopui;

namespace {
// Indexed by State, so the order must match. The names serve both as child objects of the screen
// and as endings of animator triggers.
constexpr const char* kStateNames[] = {"Normal", "Prespin", "Spinning"};
// In the order of ItemPrize::Type, because ParsePrizeID casts the index it finds straight to that
// type.
constexpr const char* kTypeNames[] = {"CostumeHead", "CostumeTorso", "CostumeLegs",  "CostumeFeet", "CostumeSet",
                                      "BoardDeck",   "BoardTrucks",  "BoardGraphic", "SpecialBoard"};
// Indexed by the location drawn in OnResult, the same number that goes to CostumePartToItemType,
// so the two must agree on the order.
constexpr const char* kPartRenderIds[] = {"Head", "Torso", "Legs", "Feet"};

void PlaySound(SoundType type) {
    if (AudioManager* audio = AudioManager::instance) audio->PlaySoundEffect(type);
}

/// The first usable control of a state screen, where keys and gamepads start.
engine::Selectable* FirstButtonUnder(const engine::GameObject& screen) {
    for (engine::Selectable* control : screen.GetComponentsInChildren<engine::Selectable>())
        if (control->IsInteractable()) return control;
    return nullptr;
}

std::shared_ptr<engine::Texture> Render(int index, const std::string& renderId) {
    ItemPreviewSystem* previews = ItemPreviewSystem::instance;
    return previews ? previews->RenderItem(index, renderId) : nullptr;
}
}  // namespace

void PrizeWheelScreen::VisitFields(engine::FieldVisitor& v) {
    UIScreen::VisitFields(v);
    engine::Field(v, "prizeWheelRootObj", prizeWheelRootObj);
}

// Needs an exact match. An empty result is normal for the bundle IDs, which OnResult then tests by
// name.
std::optional<ItemPrize::Type> PrizeWheelScreen::ParsePrizeID(const std::string& id) {
    for (int i = 0; i < ItemPrize::TYPE_COUNT; ++i)
        if (id == kTypeNames[i]) return static_cast<ItemPrize::Type>(i);
    return std::nullopt;
}

void PrizeWheelScreen::Awake() {
    engine::Transform& xf = transform();
    for (int i = 0; i < 3; ++i) stateScreens[static_cast<std::size_t>(i)] = ObjectAt(xf, kStateNames[i]);
    if (engine::GameObject* stage = prizeWheelRootObj.get()) {
        cameraAnimator = stage->GetComponent<engine::Animator>();
        engine::Transform& s = stage->transform();
        costumeWheel = Under<PrizeWheel>(s, "CostumeWheel");
        boardWheel = Under<PrizeWheel>(s, "BoardWheel");
        if (engine::Transform* c = s.Find("CostumeWheel"))
            costumeWheelEnhancement = c->gameObject().GetComponentInChildren<PrizeWheelEnhancementManager>(true);
        if (engine::Transform* b = s.Find("BoardWheel"))
            boardWheelEnhancement = b->gameObject().GetComponentInChildren<PrizeWheelEnhancementManager>(true);
    }
    if (engine::Transform* tab = xf.Find("Spinning/PrizePreviewTab")) {
        prizePreviewTabTween = tab->gameObject().GetComponent<BaseTween>();
        // The children's object names have to equal the prize IDs, as UpdatePrizeTab picks the tab
        // by name.
        for (std::size_t i = 0; i < tab->childCount(); ++i) prizePreviewTabs.emplace_back(&tab->GetChild(i)->gameObject());
    }
    costumeSpinCostText = Under<engine::Text>(xf, "Normal/SpinCostume/Button/BG/Content/Text");
    boardSpinCostText = Under<engine::Text>(xf, "Normal/SpinBoard/Button/BG/Content/Text");
    prizeEnhanceBtnObj = ObjectAt(xf, "Prespin/Enhance");
    prizeDisplay = gameObject().GetComponentInChildren<ItemPrizeDisplay>(true);

    BindButton(xf, "Normal/SpinCostume/Button", [this] { SelectWheel(costumeWheel.get(), costumeWheelEnhancement.get()); });
    BindButton(xf, "Normal/SpinBoard/Button", [this] { SelectWheel(boardWheel.get(), boardWheelEnhancement.get()); });
    BindButton(xf, "Prespin/Cancel", [this] {
        // Cleared before the state change, so that ChangeState takes its branch without a wheel
        // and disables both wheels.
        activeWheel = nullptr;
        ChangeState(State::Normal);
    });
    BindButton(xf, "Normal/Back", [this] { Back(); });
    BindButton(xf, "Prespin/Enhance", [this] { ViewEnhancementAd(); });
    BindButton(xf, "Prespin/Spin", [this] { SpinButton(); });
    // Both wheels share the same handlers, which work on activeWheel and not on the wheel that
    // sent the event.
    for (PrizeWheel* wheel : {costumeWheel.get(), boardWheel.get()}) {
        if (!wheel) continue;
        wheel->onSpinResult.Add([this](const std::string& id) { OnResult(id); });
        wheel->onSpinBegun.Add([this] { OnSpin(); });
        wheel->onTick.Add([this](int index) { UpdatePrizeTab(index); });
    }
    // UpdateSpinAvaliability does nothing until the game data is loaded, so the prices are first
    // written here.
    if (costumeSpinCostText) costumeSpinCostText->SetText(std::to_string(COSTUME_SPIN_PRICE));
    if (boardSpinCostText) boardSpinCostText->SetText(std::to_string(BOARD_SPIN_PRICE));
    instance = this;
}

void PrizeWheelScreen::OnDestroy() {
    // Leaves the pointer alone if another screen has registered itself in the meantime.
    if (instance == this) instance = nullptr;
}

void PrizeWheelScreen::Enabled() {
    UpdateSpinAvaliability();
    // A negative handle means not subscribed, which keeps repeated calls from adding a second
    // handler.
    if (coinsHandler_ < 0) coinsHandler_ = UICoins::onChange.Add([this] { UpdateSpinAvaliability(); });
}

void PrizeWheelScreen::OnDisable() {
    if (coinsHandler_ >= 0) UICoins::onChange.Remove(coinsHandler_);
    coinsHandler_ = -1;
}

void PrizeWheelScreen::Show(std::function<void()> exit, std::function<void(const std::string&)> equipExit) {
    onExit = std::move(exit);
    onEquipExit = std::move(equipExit);
    gameObject().SetActive(true);
    // The stage carries the camera animator, so it is switched on before ChangeState sets a
    // trigger there.
    if (engine::GameObject* stage = prizeWheelRootObj.get()) stage->SetActive(true);
    ChangeState(State::Normal);
}

// Callers set or clear activeWheel first, since it decides the branch. With a wheel, the trigger
// is its object name plus the state name, such as "CostumeWheelPrespin", and the wheel accepts
// input in every state but Normal. Without one, the trigger is plain "Normal" and both wheels are
// disabled.
void PrizeWheelScreen::ChangeState(State next) {
    state = next;
    for (std::size_t i = 0; i < stateScreens.size(); ++i)
        if (engine::GameObject* screen = stateScreens[i].get()) screen->SetActive(static_cast<int>(i) == static_cast<int>(next));
    engine::Animator* animator = cameraAnimator.get();
    if (PrizeWheel* wheel = activeWheel.get()) {
        if (animator) animator->SetTrigger(wheel->gameObject().name() + kStateNames[static_cast<int>(next)]);
        wheel->SetEnabled(next != State::Normal);
    } else {
        if (animator) animator->SetTrigger("Normal");
        for (PrizeWheel* w : {costumeWheel.get(), boardWheel.get()})
            if (w) w->SetEnabled(false);
    }
    // Keys and gamepads start from the new state's first button.
    if (UIScreen::isShowing())
        if (engine::GameObject* screen = stateScreens[static_cast<std::size_t>(next)].get())
            if (engine::Selectable* first = FirstButtonUnder(*screen)) Gamepad::SetFirstButtonForNavigation(first);
}

// Anything but the costume wheel, null included, costs the board price.
int PrizeWheelScreen::PriceOf(const PrizeWheel* wheel) const {
    return wheel != nullptr && wheel == costumeWheel.get() ? COSTUME_SPIN_PRICE : BOARD_SPIN_PRICE;
}

void PrizeWheelScreen::UpdateSpinAvaliability() {
    if (!GameData::IsLoaded()) return;
    const int coins = GameData::GetTotalCoinCount();
    const engine::Color red{1, 0, 0, 1}, white{1, 1, 1, 1};
    if (engine::Text* t = costumeSpinCostText.get()) {
        t->SetText(std::to_string(COSTUME_SPIN_PRICE));
        // Having exactly the price stays white, in line with SelectWheel, which accepts an equal
        // amount.
        t->SetColor(coins < COSTUME_SPIN_PRICE ? red : white);
    }
    if (engine::Text* t = boardSpinCostText.get()) {
        t->SetText(std::to_string(BOARD_SPIN_PRICE));
        t->SetColor(coins < BOARD_SPIN_PRICE ? red : white);
    }
}

void PrizeWheelScreen::SelectWheel(PrizeWheel* wheel, PrizeWheelEnhancementManager* enhancement) {
    activeWheelEnhancement = enhancement;
    if (engine::GameObject* b = prizeEnhanceBtnObj.get())
        b->SetActive(enhancement && enhancement->avaliable() && AdMediation::IsRewardedVideoAvailable());
    activeWheel = wheel;
    // Coins are only compared here and are spent in OnSpin, so cancelling from Prespin costs
    // nothing.
    if (GameData::GetTotalCoinCount() >= PriceOf(wheel)) {
        ChangeState(State::Prespin);
        return;
    }
    if (InsufficientFundsDialog* dialog = InsufficientFundsDialog::instance)
        dialog->Show([] {
            if (ScreenManagerMain* root = ScreenManagerMain::instance) root->Open(ScreenManagerMain::Screen::PrizeWheel, -1);
        });
}

// Goes through the wheel's release step, so a button spin raises onSpinBegun and is paid for just
// like a dragged one.
void PrizeWheelScreen::SpinButton() {
    if (PrizeWheel* wheel = activeWheel.get()) wheel->Flick(engine::Random::Range(BUTTON_FLICK_MIN, BUTTON_FLICK_MAX));
}

// Called from inside the wheel's Update at the moment of launch. Coins are spent and saved now,
// before the prize is known, and interaction stays off until OnPrizeClosed.
void PrizeWheelScreen::OnSpin() {
    EnableInteraction(false);
    const bool costume = activeWheel.get() == costumeWheel.get();
    GameData::SpendCoinsOnPrize(costume ? COSTUME_SPIN_PRICE : BOARD_SPIN_PRICE);
    (void)GameData::Save();
    ChangeState(State::Spinning);
    PlaySound(SoundType::CoinsSpent);
    const PrizeWheelEnhancementManager* enhancement = activeWheelEnhancement.get();
    // The step count has to be read before OnResult resets the swaps.
    Analytics::WheelSpin(costume ? "CostumeWheel" : "BoardWheel", enhancement ? enhancement->stepIndex : 0);
}

// Called on each tick, so the preview changes along with the segment under the arm. An index out
// of range or an ID without a tab of that name hides them all.
void PrizeWheelScreen::UpdatePrizeTab(int index) {
    const PrizeWheel* wheel = activeWheel.get();
    const std::string id =
        wheel && index >= 0 && index < static_cast<int>(wheel->prizes.size()) && wheel->prizes[static_cast<std::size_t>(index)]
            ? wheel->prizes[static_cast<std::size_t>(index)]->ID
            : std::string();
    for (const auto& tab : prizePreviewTabs)
        if (engine::GameObject* t = tab.get()) t->SetActive(t->name() == id);
    if (BaseTween* tween = prizePreviewTabTween.get()) tween->ResetAndPlay(true);
}

// Resolves the ID in three ways: a single item type, a whole board, or a random costume part. Each
// fills in a name, a picture and an equip action for the popup. If ItemPrize::Get yields nothing,
// the popup still opens with whatever was filled in.
void PrizeWheelScreen::OnResult(const std::string& prizeID) {
    std::string name;
    std::shared_ptr<engine::Texture> picture;
    std::function<void()> equip;
    if (const std::optional<ItemPrize::Type> type = ParsePrizeID(prizeID)) {
        if (std::optional<ItemPrize> prize = ItemPrize::Get(*type)) {
            name = prize->itemData ? prize->itemData->label : std::string();
            picture = Render(prize->itemData ? prize->itemData->index : 0, prize->renderID);
            equip = prize->onEquip;
        }
    } else if (prizeID == "BoardCombo") {
        ItemPreviewSystem* previews = ItemPreviewSystem::instance;
        engine::GameObject* model = previews ? previews->GetItem("Board") : nullptr;
        BoardSkin* board = model ? model->GetComponentInChildren<BoardSkin>(true) : nullptr;
        std::vector<std::function<void()>> parts;
        // All parts go onto one preview model, so a single picture shows the full board. A part
        // without a prize leaves the model as it was there.
        for (int p = 0; p < 3; ++p) {
            std::optional<ItemPrize> prize = ItemPrize::Get(ItemPrize::BoardPartToItemType(p));
            if (!prize) continue;
            if (board && prize->itemData) board->SetPart(static_cast<BoardSkin::PartType>(p), prize->itemData->index);
            parts.push_back(prize->onEquip);
        }
        if (model) picture = previews->RenderItem(*model);
        // Captures the list by value, because the action runs after this function has returned.
        equip = [parts] {
            for (const auto& part : parts)
                if (part) part();
        };
        name = "Board Combo";
    } else if (prizeID == "CostumePart") {
        // One location drives the prize, its type and its render ID, so it is drawn once and kept.
        const int location = engine::Random::Range(0, 4);
        if (std::optional<ItemPrize> prize = ItemPrize::Get(ItemPrize::CostumePartToItemType(location))) {
            picture = Render(prize->itemData ? prize->itemData->index : 0, kPartRenderIds[location]);
            equip = prize->onEquip;
        }
        name = "Costume Part";
    }
    (void)GameData::Save();
    if (ItemPrizeDisplay* display = prizeDisplay.get()) {
        display->Fill(name, std::move(picture));
        display->Show([this, prizeID, equip](int result) { OnPrizeClosed(result, prizeID, equip); });
    }
    // The swaps last for one spin. They are undone before the wheel is laid out again, because
    // UpdateSegments counts only active segments.
    if (PrizeWheelEnhancementManager* enhancement = activeWheelEnhancement.get()) enhancement->Reset();
    if (PrizeWheel* wheel = activeWheel.get()) wheel->UpdateSegments();
}

void PrizeWheelScreen::OnPrizeClosed(int result, const std::string& prizeID, std::function<void()> equip) {
    // A popup that goes off with the whole screen (the scene unloading) closes nothing more.
    if (!gameObject().activeInHierarchy()) return;
    // Needed to clear spinLaunched, without which the wheel would refuse the next drag or flick.
    // It also enables the wheel, but ChangeState below disables both again because activeWheel is
    // null by then.
    if (PrizeWheel* wheel = activeWheel.get()) wheel->Reset();
    activeWheel = nullptr;
    EnableInteraction(true);
    // The spin was paid: the prices show what the coins left buy.
    UpdateSpinAvaliability();
    ChangeState(State::Normal);
    // Zero or less keeps the player on this screen; a positive result equips the prize and leaves.
    if (result <= 0) return;
    StartRoutine(Exit([this, prizeID, equip] {
        if (equip) equip();
        // The exit that takes the prize ID has priority, and the plain one runs only if no such
        // callback was given.
        if (onEquipExit)
            onEquipExit(prizeID);
        else if (onExit)
            onExit();
    }));
}

// Turns off interaction, sound and the wheel while the ad plays; OnAdClosed turns all three back
// on. The reward arrives separately in OnAdResult.
void PrizeWheelScreen::ViewEnhancementAd() {
    EnableInteraction(false);
    GameManager::MuteGame();
    AdMediation::ShowRewardedVideo([this](const std::string& reward, std::int32_t amount) { OnAdResult(reward, amount); },
                                   [this] { OnAdClosed(); }, std::string("wheel_enhancemnet"), "Enhance", 1);
    if (PrizeWheel* wheel = activeWheel.get()) wheel->SetEnabled(false);
}

void PrizeWheelScreen::OnAdResult(const std::string& rewardName, int) {
    // Must equal the reward name passed in ViewEnhancementAd, or the step is not granted.
    if (rewardName != "Enhance") return;
    PrizeWheelEnhancementManager* enhancement = activeWheelEnhancement.get();
    if (enhancement) enhancement->Step();
    // The swap changed which segments are active, so the wheel has to collect and align them
    // again.
    if (PrizeWheel* wheel = activeWheel.get()) wheel->UpdateSegments();
    if (engine::GameObject* b = prizeEnhanceBtnObj.get())
        b->SetActive(enhancement && enhancement->avaliable() && AdMediation::IsRewardedVideoAvailable());
}

void PrizeWheelScreen::OnAdClosed() {
    GameManager::UnmuteGame();
    EnableInteraction(true);
    // Enabled is right here because the Enhance button belongs to Prespin, a state in which the
    // wheel takes input.
    if (PrizeWheel* wheel = activeWheel.get()) wheel->SetEnabled(true);
}

void PrizeWheelScreen::Back() { StartRoutine(Exit(onExit)); }

// Takes the action by value, so the copy lives in the coroutine across the one-frame wait even if
// onExit is replaced meanwhile.
engine::Routine PrizeWheelScreen::Exit(std::function<void()> exitAction) {
    PlaySound(SoundType::UI_Button_Back);
    co_await engine::NextFrame();
    // The action may destroy this screen, so the reference is taken before it runs and checked
    // before any member is touched.
    engine::Ref<PrizeWheelScreen> self(this);
    if (exitAction) exitAction();
    if (!self) co_return;
    if (engine::GameObject* stage = prizeWheelRootObj.get()) stage->SetActive(false);
    gameObject().SetActive(false);
}

void PrizeWheelScreen::Update() {
    const ItemPrizeDisplay* display = prizeDisplay.get();
    const InsufficientFundsDialog* dialog = InsufficientFundsDialog::instance;
    // The back button belongs to the funds dialog or the prize popup while one of them is up;
    // otherwise it leaves the screen from any state.
    if (Gamepad::GetButtonDown(Gamepad::Button::BACK) && !(dialog && dialog->TakesBack()) &&
        !(display && display->gameObject().activeSelf()))
        StartRoutine(Exit(onExit));
    DeepLinks::DoDeepPendingDeeplinks();
}
