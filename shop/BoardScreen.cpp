/*
 * Runs the board shop screen, where the player picks either a deck, trucks and graphic separately
 * or one complete special board. `specialMode` decides which of the two a method works on, and
 * UpdateState redraws the preview, prices and buttons from the current selection. Callers ask for
 * a selection through the static OpenTo functions, which store it in `openTo` and open the screen;
 * Enabled then applies and clears it. Ownership and equipped state live in GameData, not here.
 */
#include "shop/BoardScreen.h"

#include <algorithm>

#include "core/GameData.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Fields.h"
#include "online/Translation.h"
#include "shop/DeckDataSet.h"
#include "shop/GraphicDataSet.h"
#include "shop/ItemPreviewRack.h"
#include "shop/ScreenLookup.h"
#include "shop/SpecialBoardSet.h"
#include "shop/TruckDataSet.h"
#include "skater/PowerupDataSet.h"
#include "ui/ScreenManagerMain.h"

using namespace shopui;

namespace {
void OpenBoards() {
    if (ScreenManagerMain* root = ScreenManagerMain::instance) root->Open(ScreenManagerMain::Screen::Me, 1);
}

// The table follows the numeric order of the enum, so 2 gives "repel". A value outside 0 to 3
// gives the empty text.
const char* PowerupId(BoardSkin::SpecialBoardData::Powerup p) {
    static constexpr const char* kIds[] = {"shield", "shrink", "repel", "magnet"};
    const int i = static_cast<int>(p);
    return i >= 0 && i < 4 ? kIds[i] : "";
}

// Changes only objects that carry a mesh renderer; a null root is ignored.
void LayerUnder(engine::GameObject* root, int layer) {
    if (root)
        for (engine::MeshRenderer* r : root->GetComponentsInChildren<engine::MeshRenderer>()) r->gameObject().SetLayer(layer);
}
}  // namespace

void BoardScreen::VisitFields(engine::FieldVisitor& v) {
    SelectionScreen::VisitFields(v);
    engine::Field(v, "averageBoardLength", averageBoardLength);
    engine::Field(v, "boardScaleMin", boardScaleMin);
    engine::Field(v, "boardScaleMax", boardScaleMax);
}

// Parts outside the three standard ones are skipped, and parts not named in the list keep whatever
// request they had.
void BoardScreen::OpenToStandard(const std::vector<std::pair<BoardSkin::PartType, int>>& parts) {
    for (const auto& [part, index] : parts) {
        const int p = static_cast<int>(part);
        if (p >= 0 && p < 3) openTo[static_cast<std::size_t>(p)] = index;
    }
    OpenBoards();
}

void BoardScreen::OpenToSpecial(int index) {
    openTo[SPECIAL_PART] = index;
    OpenBoards();
}

void BoardScreen::Awake() {
    engine::Transform& xf = transform();
    auto button = [&xf](const char* path, auto onClick) { return BindButton(xf, path, std::move(onClick)); };
    prevBtn = button("Selection/LastSet", [this] { CycleSpecialBoard(-1); });
    nextBtn = button("Selection/NextSet", [this] { CycleSpecialBoard(1); });
    randomizeBtn = button("Selection/Randomize", [this] { Randomize(); });
    specialBoardPowerupObj = ObjectAt(xf, "Preview/BoardPowerups");
    // UpdateState compares the position in this list with the powerup's enum value, so the icons
    // must stand in the enum's order under their parent.
    if (engine::Transform* icons = xf.Find("Preview/BoardPowerups/Icons"))
        for (std::size_t i = 0; i < icons->childCount(); ++i) boardPowerups.emplace_back(&icons->GetChild(i)->gameObject());
    powerupMessage = Under<engine::Text>(xf, "Preview/BoardPowerups/Text");
    categoryTabs[0] = ObjectAt(xf, "Preview/Workshop");
    categoryTabs[1] = ObjectAt(xf, "Preview/Import");
    button("Preview/Workshop", [this] { ShowSpecialBoards(false); });
    button("Preview/Import", [this] { ShowSpecialBoards(true); });
    BindPurchaseControls(xf);
    SPECIALBOARD_COST = 1500;

    // The ownership and equipped queries read GameData, so a profile has to be present before the
    // screen is used.
    if (!GameData::IsLoaded()) GameData::Load();
    boardSkin = previewObject ? previewObject->GetComponentInChildren<BoardSkin>(true) : nullptr;
    if (BoardSkin* skin = boardSkin.get()) skin->Setup();
    // A data set that is not there gives an empty list, so its part has nothing to choose.
    auto indices = [](auto* set) { return set ? set->GetIndices(true) : std::vector<int>{}; };
    // The order fixes the part numbers: the first three are cast to and from BoardSkin::PartType,
    // and the special board takes the slot after them.
    Initialize({"Deck", "Trucks", "Graphic", "SpecialBoard"},
               {indices(DeckDataSet::instance()), indices(TruckDataSet::instance()), indices(GraphicDataSet::instance()),
                indices(SpecialBoardSet::instance())});
}

void BoardScreen::Enabled() {
    SelectionScreen::Enabled();
    // Cleared on each opening, because the checks below only ever turn the flags on.
    canRandomizeStandard = canRandomizeSpecial = false;
    for (int p = 0; p < 3; ++p) {
        const auto& set = controls[static_cast<std::size_t>(p)].set;
        // Starts at 1, so owning just the first entry of each set does not enable Randomize; one
        // owned entry further on, in any of the three sets, does.
        for (std::size_t k = 1; k < set.size(); ++k)
            if (GameData::GetBoardPartAvailable(set[k], static_cast<BoardSkin::PartType>(p))) canRandomizeStandard = true;
    }
    UpdateShowSpecialRandomize();
    // A special board request takes precedence over the standard ones. -1 means no request, since
    // 0 is a valid index, and resetting it makes each request count for one opening.
    if (openTo[SPECIAL_PART] >= 0) {
        SelectItem(SPECIAL_PART, openTo[SPECIAL_PART], false);
        openTo[SPECIAL_PART] = -1;
        ShowSpecialBoards(true);
        return;
    }
    bool standardPreset = false;
    for (int p = 0; p < 3; ++p)
        if (openTo[static_cast<std::size_t>(p)] >= 0) {
            SelectItem(p, openTo[static_cast<std::size_t>(p)], false);
            openTo[static_cast<std::size_t>(p)] = -1;
            standardPreset = true;
        }
    // Requested standard parts force standard mode; with no request at all, the screen opens on
    // the kind of board in use.
    ShowSpecialBoards(standardPreset ? false : GameData::UsingSpecialBoard());
}

void BoardScreen::UpdateShowSpecialRandomize() {
    int available = 0;
    // Two owned boards are needed, as one alone leaves nothing to switch to. The flag is never
    // cleared here, which is why Enabled resets it first.
    for (int item : controls[SPECIAL_PART].set)
        if (IsAvaliable(item, SPECIAL_PART) && ++available >= 2) canRandomizeSpecial = true;
}

void BoardScreen::ShowSpecialBoards(bool on) {
    for (int p = 0; p < static_cast<int>(controls.size()); ++p) {
        // Turning special mode on activates only the special part; turning it off activates only
        // the other three.
        const bool active = (p == SPECIAL_PART) == on;
        controls[static_cast<std::size_t>(p)].SetActive(active);
        if (ItemPreviewRack* rack = selectionRack.get()) rack->SetFrameActive(p, active);
    }
    // Must be set before UpdateState, which reads it for nearly every choice it makes.
    specialMode = on;
    UpdateState();
}

int BoardScreen::GetSpecialBoardIndex() const { return controls[SPECIAL_PART].currentItem(); }

void BoardScreen::CycleSpecialBoard(int direction) { (void)controls[SPECIAL_PART].TryCycle(direction); }

bool BoardScreen::IsAvaliable(int index, int part) const {
    return part == SPECIAL_PART ? GameData::GetSpecialBoardAvailable(index)
                                : GameData::GetBoardPartAvailable(index, static_cast<BoardSkin::PartType>(part));
}

void BoardScreen::SetAvailable(int index, int part) {
    if (specialMode) GameData::SetSpecialBoardUnlocked(index);
    else if (part < SPECIAL_PART) GameData::SetBoardPartUnlocked(index, static_cast<BoardSkin::PartType>(part));
}

int BoardScreen::GetEquipped(int part) const {
    return part == SPECIAL_PART ? GameData::GetSpecialBoard() : GameData::GetBoardPart(static_cast<BoardSkin::PartType>(part));
}

void BoardScreen::SetEquipped(int index, int part) {
    if (part == SPECIAL_PART) {
        // A negative index means no special board; Exit passes -1 to return to the standard parts.
        if (index < 0) GameData::UnsetSpecialBoard();
        else GameData::SetSpecialBoard(index);
    } else {
        GameData::SetBoardPart(index, static_cast<BoardSkin::PartType>(part));
    }
}

bool BoardScreen::IsSelectionAvaliable() const {
    if (specialMode) return IsPartAvaliable(SPECIAL_PART);
    // A standard board is usable only when all three of its parts are owned, so one locked part
    // brings up the purchase buttons.
    for (int p = 0; p < 3; ++p)
        if (!IsPartAvaliable(p)) return false;
    return true;
}

bool BoardScreen::IsSelectionEquipped() const {
    if (specialMode) return IsEquipped(SPECIAL_PART);
    // While a special board is in use the standard parts do not count as equipped, even if all
    // three match the saved ones.
    if (GameData::UsingSpecialBoard()) return false;
    for (int p = 0; p < 3; ++p)
        if (!IsEquipped(p)) return false;
    return true;
}

int BoardScreen::GetSelectionCost() const {
    if (specialMode) return SPECIALBOARD_COST;
    int locked = 0;
    // Only locked parts are charged: with the deck owned and trucks and graphic locked, the cost
    // is twice PART_COST, and with all owned it is 0.
    for (int p = 0; p < 3; ++p) locked += IsPartAvaliable(p) ? 0 : 1;
    return PART_COST * locked;
}

std::string BoardScreen::SelectedProductsID() const {
    // Empty in standard mode and for a special board without a price, as the single parts have no
    // store product here.
    if (!specialMode || !HasPrice(GetSpecialBoardIndex())) return {};
    const SpecialBoardSet* set = SpecialBoardSet::instance();
    return set ? set->GetID(GetSpecialBoardIndex()) : std::string();
}

std::optional<std::vector<std::string>> BoardScreen::GetProducts() const {
    const SpecialBoardSet* set = SpecialBoardSet::instance();
    if (!set) return std::nullopt;
    return set->GetIDs(true);
}

void BoardScreen::Randomize() {
    auto pick = [this](int p) {
        std::vector<int> candidates;
        for (int item : controls[static_cast<std::size_t>(p)].set)
            if (IsAvaliable(item, p)) candidates.push_back(item);
        // Relies on Range leaving out its upper bound: three candidates give 0, 1 or 2. The
        // current item is among the candidates, so a draw may repeat it; without candidates the
        // selection stays.
        if (!candidates.empty())
            SelectItem(p, candidates[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))], true);
    };
    if (specialMode) pick(SPECIAL_PART);
    else for (int p = 0; p < 3; ++p) pick(p);
    UpdateState();
}

// Unlocks, equips and saves the selection; no coins are taken in this method, so payment has to be
// settled by the caller.
void BoardScreen::Buy() {
    if (specialMode) {
        SetAvailable(GetSpecialBoardIndex(), SPECIAL_PART);
        SetEquipped(GetSpecialBoardIndex(), SPECIAL_PART);
        // Comes after the unlock, because it counts the boards owned by now.
        UpdateShowSpecialRandomize();
    } else {
        canRandomizeStandard = true;
        // Covers all three parts, including those already owned, so the whole selection ends up
        // equipped.
        for (int p = 0; p < 3; ++p) {
            SetAvailable(controls[static_cast<std::size_t>(p)].currentItem(), p);
            SetEquipped(controls[static_cast<std::size_t>(p)].currentItem(), p);
        }
    }
    (void)GameData::Save();
    UpdateOrdering(false);
    // Last, so that the buttons and hints reflect the new ownership.
    UpdateState();
}

void BoardScreen::UpdateDoll() {
    BoardSkin* skin = boardSkin.get();
    if (!skin) return;
    if (specialMode) {
        skin->SetSpecialBoard(GetSpecialBoardIndex());
        return;
    }
    for (int p = 0; p < 3; ++p) skin->SetPart(static_cast<BoardSkin::PartType>(p), controls[static_cast<std::size_t>(p)].currentItem());
}

void BoardScreen::UpdateState() {
    SelectionScreen::UpdateState();
    // Dresses the board first: the hint layers, powerup icons, scale and position below all read
    // the skin's current objects and data.
    UpdateDoll();
    const bool available = IsSelectionAvaliable();
    if (!available) {
        if (specialMode)
            if (auto* t = cashPrice.get()) {
                // The price text is dereferenced only when HasPrice confirms there is one;
                // otherwise the translated notice takes its place.
                const auto* price = GetPrice(GetSpecialBoardIndex());
                t->SetText(HasPrice(GetSpecialBoardIndex()) ? **price : Translation::Get(std::string("shop.unavailable")));
            }
        ShowCoinPrice();
    }
    // An owned selection offers the use button, a locked one the coin purchase. Buying for cash is
    // offered only for special boards.
    SetShown(useBtn, available);
    SetShown(coinBuy, !available);
    SetShown(cashBuy, specialMode && !available);
    TogglePurchaseSelectionHint(!available);
    SetInteractable(randomizeBtn, specialMode ? canRandomizeSpecial : canRandomizeStandard);

    if (auto* o = specialBoardPowerupObj.get()) o->SetActive(specialMode);
    BoardSkin* skin = boardSkin.get();
    if (specialMode && skin && skin->specialData) {
        const int p = static_cast<int>(skin->specialData->powerup);
        for (std::size_t i = 0; i < boardPowerups.size(); ++i)
            if (auto* icon = boardPowerups[i].get()) icon->SetActive(static_cast<int>(i) == p);
        const PowerupDataSet* powerups = PowerupDataSet::instance();
        const auto* data = powerups ? powerups->GetData(std::string(PowerupId(skin->specialData->powerup))) : nullptr;
        if (auto* t = powerupMessage.get()) t->SetText(data ? data->label() : std::string());
    }

    ShowPackNote();

    if (skin) {
        const float length = skin->deck.frontTruckOffset + skin->deck.rearTruckOffset;
        // Longer boards get a smaller factor: an average of 0.8 and a length of 1.0 give 0.8,
        // which is 80% of the way from boardScaleMin to boardScaleMax. A zero length would divide
        // by zero, so it counts as 1 and gives the maximum.
        const float fit = length > 0.0f ? averageBoardLength / length : 1.0f;
        skin->transform().SetLocalScale(glm::vec3(engine::Mathf::Lerp(boardScaleMin, boardScaleMax, fit)));
        // Shifts the board by half the difference between its truck offsets: 0.4 front and 0.3
        // rear give z = -0.05, equal offsets give 0.
        skin->transform().SetLocalPosition({0.0f, 0.0f, (skin->deck.rearTruckOffset - skin->deck.frontTruckOffset) * 0.5f});
    }

    const int position = controls[SPECIAL_PART].index;
    SetInteractable(prevBtn, specialMode && position != 0);
    // With five boards the last position is 4, and 4 + 1 equals the length, so the button goes off
    // there.
    SetInteractable(nextBtn, specialMode && position + 1 != LengthOfSet(SPECIAL_PART));
    // Each tab shows only while the other kind is on screen, as it serves to switch over.
    if (auto* o = categoryTabs[0].get()) o->SetActive(specialMode);
    if (auto* o = categoryTabs[1].get()) o->SetActive(!specialMode);
}

void BoardScreen::TogglePurchaseSelectionHint(bool on) {
    BoardSkin* skin = boardSkin.get();
    if (specialMode || !skin) return;
    // Deck and graphic are judged together because both are shown on the deck object. With deck
    // and trucks owned but the graphic locked, the deck object is highlighted and the trucks go to
    // the shadow layer.
    const bool deckOwned = IsPartAvaliable(0) && IsPartAvaliable(2);
    LayerUnder(skin->deckObj.get(), !on ? 0 : (deckOwned ? shadowLayer : highlightLayer));
    LayerUnder(skin->trucksObj.get(), !on ? 0 : (IsPartAvaliable(1) ? shadowLayer : highlightLayer));
}

std::function<void()> BoardScreen::GetShopReturnAction() const {
    // Captures the indices by value and not the screen, so the action still works after this
    // screen is gone; the selection returns through `openTo`.
    if (specialMode) return [special = GetSpecialBoardIndex()] { OpenToSpecial(special); };
    std::vector<std::pair<BoardSkin::PartType, int>> parts;
    for (int p = 0; p < 3; ++p) parts.emplace_back(static_cast<BoardSkin::PartType>(p), controls[static_cast<std::size_t>(p)].currentItem());
    return [parts] { OpenToStandard(parts); };
}

void BoardScreen::Exit(bool save) {
    // `save` means equipping the selection; without it the equipped board stays as it was. Locked
    // parts are passed over, so a mixed selection equips just the owned ones.
    if (save) {
        if (specialMode) {
            if (IsPartAvaliable(SPECIAL_PART)) SetPartAsEquipped(SPECIAL_PART);
        } else {
            for (int p = 0; p < 3; ++p)
                if (IsPartAvaliable(p)) SetPartAsEquipped(p);
            // Needed after the parts, since a special board still set would keep the standard ones
            // from counting as equipped.
            SetEquipped(-1, SPECIAL_PART);
        }
    }
    if (ScreenManagerMain* root = ScreenManagerMain::instance) root->Open(ScreenManagerMain::Screen::Home, 1);
}
