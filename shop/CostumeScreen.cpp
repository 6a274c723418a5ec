/*
 * Runs the costume screen: four rows, one per body part, each holding a position in the same list
 * of costume sets. Awake() binds the controls, builds the lists for both characters and prepares
 * the doll; Enabled() then shows either a preset left by OpenTo() or the profile's outfit.
 * Stepping, focusing and switching character change the rows and end in UpdateState(), which
 * dresses the doll before it updates prices, buttons and crash effect. Because the rows share one
 * list, equal positions mean a whole set, which is what selectedCostumeSetIndex() tests. Exit()
 * writes the owned parts to the profile.
 */
#include "shop/CostumeScreen.h"

#include <algorithm>

#include "core/GameData.h"
#include "engine/animation/Animator.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Text.h"
#include "engine/canvas/UIImage.h"
#include "engine/core/GameObject.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/resources/Fields.h"
#include "online/Translation.h"
#include "shop/CharacterDataSet.h"
#include "shop/Costume.h"
#include "shop/CostumeDataSet.h"
#include "shop/ScreenLookup.h"
#include "ui/ScreenManagerMain.h"

using namespace shopui;

namespace {
std::string CrashEffectLabel(int effect) {
    static constexpr const char* kLabels[] = {"crasheffect.hamsterball", "crasheffect.lowgravity",
                                              "crasheffect.rocketpack", "crasheffect.bombboost"};
    // Effects outside 0 to 3 give an empty label. The order of the keys is the effect number, as
    // it is for the icons under "Preview/CrashEffects/Icons".
    return effect >= 0 && effect < 4 ? Translation::Get(std::string(kLabels[effect])) : std::string();
}

void OpenCostumes() {
    if (ScreenManagerMain* root = ScreenManagerMain::instance) root->Open(ScreenManagerMain::Screen::Me, 0);
}
}  // namespace

void CostumeScreen::VisitFields(engine::FieldVisitor& v) {
    SelectionScreen::VisitFields(v);
    engine::Field(v, "leadingPart", leadingPart);
}

void CostumeScreen::OpenTo(const std::array<int, 4>& selection, bool openScreen) {
    // The preset is stored before the screen opens because Enabled() reads it. It stays stored
    // until then, so a caller may also set it now and open the screen later.
    openTo = selection;
    if (openScreen) OpenCostumes();
}

void CostumeScreen::OpenTo(int setIndex, bool openScreen) { OpenTo({setIndex, setIndex, setIndex, setIndex}, openScreen); }

void CostumeScreen::Awake() {
    engine::Transform& xf = transform();
    auto button = [&xf](const char* path, auto onClick) { return BindButton(xf, path, std::move(onClick)); };
    prevBtn = button("Selection/LastSet", [this] { CycleCostume(-1); });
    nextBtn = button("Selection/NextSet", [this] { CycleCostume(1); });
    randomizeBtn = button("Selection/Randomize", [this] { Randomize(); });
    setCrashEffectObj = ObjectAt(xf, "Preview/CrashEffects");
    if (engine::Transform* icons = xf.Find("Preview/CrashEffects/Icons"))
        for (std::size_t i = 0; i < icons->childCount(); ++i) setCrashEffects.emplace_back(&icons->GetChild(i)->gameObject());
    crashEffectMessage = Under<engine::Text>(xf, "Preview/CrashEffects/Text");
    button("Preview/CharacterToggle", [this] { SetCharacter(GameData::GetCharacter() == 0 ? 1 : 0); });
    characterImg = Under<engine::UIImage>(xf, "Preview/CharacterToggle/BG/Icon");
    BindPurchaseControls(xf);

    if (!GameData::IsLoaded()) GameData::Load();
    // fill() gives all four rows of a character the same list, since a set supplies every part.
    // Comparing row positions relies on this.
    if (const CostumeDataSet* set = CostumeDataSet::instance())
        for (int c = 0; c < 2; ++c) characterPartSets[static_cast<std::size_t>(c)].fill(set->GetCostumeIndices(c, true));
    costume = previewObject ? previewObject->GetComponentInChildren<Costume>(true) : nullptr;
    // The doll is looked up even when inactive, so its own Awake() may not have run. The purchase
    // hint reads its renderers directly and needs them filled in.
    if (Costume* doll = costume.get()) doll->Setup();
    std::vector<std::string> names;
    for (int p = 0; p < Costume::PART_COUNT; ++p) names.emplace_back(Costume::PartName(static_cast<Costume::PartType>(p)));
    // The clamp keeps a character number outside 0 and 1 from indexing past the two stored lists.
    const auto& sets = characterPartSets[static_cast<std::size_t>(std::clamp(GameData::GetCharacter(), 0, 1))];
    Initialize(names, std::vector<std::vector<int>>(sets.begin(), sets.end()));
}

void CostumeScreen::Enabled() {
    SelectionScreen::Enabled();
    // A preset chooses the character itself, so the profile's character and outfit are loaded here
    // only when there was none.
    if (!CheckSelectionOverride()) SetCharacter(GameData::GetCharacter());
    CheckRandomizeAvaliability();
}

bool CostumeScreen::CheckSelectionOverride() {
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        const int preset = openTo[static_cast<std::size_t>(i)];
        if (preset < 0) continue;
        // Only the first preset switches character, and it does so before its item is selected:
        // SetCharacter() puts the saved outfit into every row and would overwrite presets already
        // applied. With {5, -1, -1, -1} the head shows set 5 and the other rows keep the saved
        // outfit of that set's character.
        if (!any) {
            const CostumeDataSet* set = CostumeDataSet::instance();
            if (const Costume::Data* entry = set ? set->GetData(preset) : nullptr) SetCharacter(entry->characterIndex());
        }
        any = true;
        SelectItem(i, preset, false);
        // Each preset is used once, so the next opening returns to the saved outfit.
        openTo[static_cast<std::size_t>(i)] = -1;
    }
    return any;
}

void CostumeScreen::SetCharacter(int index) {
    // The choice goes to the profile at once, because GetEquipped() and the doll read the current
    // character from there. Leaving without saving therefore doesn't undo it.
    GameData::SetCharacter(index);
    const int character = GameData::GetCharacter();
    const auto& sets = characterPartSets[static_cast<std::size_t>(std::clamp(character, 0, 1))];
    for (int p = 0; p < static_cast<int>(controls.size()); ++p) {
        // The row must hold this character's list before one of its items can be selected.
        UpdateSet(p, sets[static_cast<std::size_t>(p)]);
        SelectItem(p, GameData::GetCostumeForPart(character, p), false);
    }
    UpdateOrdering(true);
    UpdateState();
    CheckRandomizeAvaliability();
}

int CostumeScreen::leadingIndex() const {
    return leadingPart >= 0 && leadingPart < static_cast<int>(controls.size()) ? controls[static_cast<std::size_t>(leadingPart)].index : 0;
}

int CostumeScreen::selectedCostumeSetIndex() const {
    const int lead = leadingIndex();
    // Positions {3, 3, 3, 3} return the item at position 3, which may be set 7; {3, 3, 2, 3} is a
    // mixed outfit and returns -1.
    for (const SelectionPart& part : controls)
        if (part.index != lead) return -1;
    return controls.empty() ? -1 : controls[static_cast<std::size_t>(leadingPart)].currentItem();
}

void CostumeScreen::OrderSets() {
    if (controls.empty()) return;
    std::vector<int> set = controls[0].set;
    // Sets with at least one owned part move to the front, and both groups keep their order: {0,
    // 1, 2, 3} with 0 and 2 owned becomes {0, 2, 1, 3}. Every row then gets this same list, so
    // positions stay comparable.
    std::stable_partition(set.begin(), set.end(), [](int item) { return IsAnyAvaliable(item); });
    for (int p = 0; p < static_cast<int>(controls.size()); ++p) UpdateSet(p, set);
}

void CostumeScreen::CycleCostume(int direction) {
    int position = leadingIndex();
    // A mixed outfit is first lined up with the leading part, and only the next press moves on.
    // From {2, 5, 2, 2} with part 0 leading, Next gives all 2, then all 3. The inner max keeps the
    // upper limit at 0 for an empty list, since clamp needs limits in order.
    if (selectedCostumeSetIndex() != -1)
        position = std::clamp(position + direction, 0, std::max(LengthOfSet(leadingPart) - 1, 0));
    for (SelectionPart& part : controls) part.index = position;
    UpdateState();
}

void CostumeScreen::FocusOn(int partIndex) {
    if (partIndex < 0 || partIndex >= static_cast<int>(controls.size())) return;
    // Spreads one row's position to all: focusing part 1 of {2, 5, 2, 2} shows the whole set at
    // position 5.
    const int position = controls[static_cast<std::size_t>(partIndex)].index;
    for (SelectionPart& part : controls) part.index = position;
    UpdateState();
}

void CostumeScreen::CheckRandomizeAvaliability() {
    const int defaultSet = GameData::GetCharacter() == 0 ? 0 : GameData::SECOND_CHARACTER_DEFAULT_COSTUME;
    bool any = false;
    // The default set doesn't count, so a player who owns nothing else can't randomize. Row 0
    // stands for all rows, as they share a list.
    if (!controls.empty())
        for (int item : controls[0].set) any |= item != defaultSet && IsAnyAvaliable(item);
    SetInteractable(randomizeBtn, any);
}

bool CostumeScreen::IsAvaliable(int index, int part) const { return GameData::GetCostumePartAvailable(index, part); }
void CostumeScreen::SetAvailable(int index, int part) { GameData::SetCostumePartUnlocked(index, part); }
int CostumeScreen::GetEquipped(int part) const { return GameData::GetCostumeForPart(GameData::GetCharacter(), part); }
void CostumeScreen::SetEquipped(int index, int part) { GameData::SetCostumeForPart(index, part); }
bool CostumeScreen::IsAnyAvaliable(int index) { return GameData::GetCostumeAnyPartAvaliable(index); }

bool CostumeScreen::IsSetAvaliable(int index) {
    const CostumeDataSet* set = CostumeDataSet::instance();
    if (index < 0 || !set || index >= set->Length()) return false;
    return GameData::GetCostumeAvailable(index);
}

int CostumeScreen::GetSelectionCost() const {
    int locked = 0;
    // Only locked parts are charged: with two of four owned, the price is twice PART_COST.
    for (int p = 0; p < static_cast<int>(controls.size()); ++p) locked += IsPartAvaliable(p) ? 0 : 1;
    return PART_COST * locked;
}

std::string CostumeScreen::SelectedProductsID() const {
    const CostumeDataSet* set = CostumeDataSet::instance();
    return set ? set->GetID(selectedCostumeSetIndex()) : std::string();
}

std::optional<std::vector<std::string>> CostumeScreen::GetProducts() const {
    const CostumeDataSet* set = CostumeDataSet::instance();
    // Without the data set there is no answer at all, which callers can tell apart from an empty
    // product list.
    if (!set) return std::nullopt;
    return set->GetIDs(true);
}

void CostumeScreen::UpdateDoll() {
    Costume* doll = costume.get();
    if (!doll) return;
    const CharacterDataSet::CharacterData* character = CharacterDataSet::current();
    if (character)
        if (auto* animator = doll->gameObject().GetComponent<engine::Animator>())
            animator->SetController(character->costumePreviewBodyController);
    // SetFace() may replace the face object, so the face's controller is assigned after it; set
    // earlier, it would be lost with the old face.
    doll->SetFace(GameData::GetCharacter());
    if (character && doll->face)
        if (auto* animator = doll->face->GetComponent<engine::Animator>()) animator->SetController(character->costumePreviewFaceController);
    for (int p = 0; p < static_cast<int>(controls.size()); ++p)
        doll->SetCostume(controls[static_cast<std::size_t>(p)].currentItem(), static_cast<Costume::PartType>(p));
}

void CostumeScreen::UpdateState() {
    SelectionScreen::UpdateState();
    // The doll is dressed first because the crash effect below is read from its `selection`.
    UpdateDoll();
    const bool available = IsSelectionAvaliable();
    const int setIndex = selectedCostumeSetIndex();
    if (!available) {
        // Cash buys whole sets only, so a mixed outfit with a locked part shows the hint and
        // disables the cash button. The coin price still applies, as it counts single parts.
        if (setIndex == -1) {
            if (auto* t = cashPrice.get()) t->SetText(Translation::Get(std::string("mescreen.hint")));
            SetInteractable(cashBuy, false);
        } else if (HasPrice(setIndex)) {
            if (auto* t = cashPrice.get()) t->SetText(**GetPrice(setIndex));
            SetInteractable(cashBuy, true);
        } else {
            if (auto* t = cashPrice.get()) t->SetText(Translation::Get(std::string("shop.unavailable")));
            SetInteractable(cashBuy, false);
        }
        ShowCoinPrice();
    }
    SetShown(useBtn, available);
    SetShown(coinBuy, !available);
    SetShown(cashBuy, !available);
    TogglePurchaseSelectionHint(!available);

    const int effect = costume ? costume->GetCrashEffect() : -1;
    if (auto* o = setCrashEffectObj.get()) o->SetActive(effect != -1);
    if (effect != -1) {
        for (std::size_t i = 0; i < setCrashEffects.size(); ++i)
            if (auto* icon = setCrashEffects[i].get()) icon->SetActive(static_cast<int>(i) == effect);
        if (auto* t = crashEffectMessage.get())
            t->SetText(Translation::Format("costume.crasheffect", {CrashEffectLabel(effect)}));
    }

    ShowPackNote();

    // The arrows stop at the ends: in a list of six, position 0 disables Previous and position 5
    // disables Next.
    SetInteractable(prevBtn, leadingIndex() != 0);
    SetInteractable(nextBtn, leadingIndex() + 1 != LengthOfSet(leadingPart));
    if (auto* image = characterImg.get())
        if (const auto* character = CharacterDataSet::current()) image->sprite = character->icon;
}

void CostumeScreen::TogglePurchaseSelectionHint(bool on) {
    Costume* doll = costume.get();
    if (!doll) return;
    for (int p = 0; p < static_cast<int>(controls.size()) && p < Costume::PART_COUNT; ++p) {
        // With the hint on, owned parts go to the shadow layer and locked ones to the highlight
        // layer; with it off, each part returns to layer 0.
        const int layer = !on ? 0 : (IsPartAvaliable(p) ? shadowLayer : highlightLayer);
        if (auto* r = doll->partRenderers[static_cast<std::size_t>(p)].get()) r->gameObject().SetLayer(layer);
        // The face is an object apart from the head's renderer, so its children are given the
        // head's layer to match it.
        if (p == 0 && doll->face) {
            engine::Transform& face = doll->face->transform();
            for (std::size_t i = 0; i < face.childCount(); ++i) face.GetChild(i)->gameObject().SetLayer(layer);
        }
    }
}

std::function<void()> CostumeScreen::GetShopReturnAction() const {
    // Rows that don't exist stay -1, which CheckSelectionOverride() skips. The array is captured
    // by value and OpenTo() is static, so the action doesn't depend on this screen still existing.
    std::array<int, 4> shown{-1, -1, -1, -1};
    for (std::size_t p = 0; p < controls.size() && p < 4; ++p) shown[p] = controls[p].currentItem();
    return [shown] { OpenTo(shown, true); };
}

void CostumeScreen::Buy() {
    SelectionScreen::Buy();
    SetInteractable(randomizeBtn, true);
}

void CostumeScreen::Exit(bool save) {
    if (save)
        for (int p = 0; p < static_cast<int>(controls.size()); ++p)
            if (IsPartAvaliable(p)) SetPartAsEquipped(p);
    if (ScreenManagerMain* root = ScreenManagerMain::instance) root->Open(ScreenManagerMain::Screen::Home, 1);
}
