#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "shop/SelectionScreen.h"

namespace engine {
class Button;
class GameObject;
class Text;
class UIImage;
}  // namespace engine
class Costume;

/// The Costumes tab of the Me menu (Me 1, Costumes 0): four parts (Head, Torso, Legs, Feet)
/// that step through the current character's costume sets; mix parts, step whole sets, switch
/// character, randomise among owned parts, buy the locked parts for coins (125 each) or a whole
/// set from the store, and equip. The doll under `previewObject` wears the selection.
class CostumeScreen : public engine::Serializable<CostumeScreen, SelectionScreen> {
public:
    static constexpr int PART_COST = 125;
    /// Data-set indices the next activation shows per body location; -1 none. Consumed there.
    static inline std::array<int, 4> openTo{-1, -1, -1, -1};

    /// Per character, the four part sets (all the same list).
    std::array<std::array<std::vector<int>, 4>, 2> characterPartSets;
    /// The part whose position leads whole-set steps (scene field).
    int leadingPart = 0;
    engine::Ref<Costume> costume;
    engine::Ref<engine::UIImage> characterImg;
    engine::Ref<engine::GameObject> setCrashEffectObj;
    std::vector<engine::Ref<engine::GameObject>> setCrashEffects;
    engine::Ref<engine::Text> crashEffectMessage;

    /// Presets `openTo`; with `openScreen` opens Me on its Costumes tab.
    static void OpenTo(const std::array<int, 4>& selection, bool openScreen);
    static void OpenTo(int setIndex, bool openScreen);

    [[nodiscard]] int leadingIndex() const;
    /// The shown whole set when every part stands at the leading position; -1 when mixed.
    [[nodiscard]] int selectedCostumeSetIndex() const;

    void SetCharacter(int index);
    void CycleCostume(int direction);
    [[nodiscard]] bool CheckSelectionOverride();
    void CheckRandomizeAvaliability();
    void TogglePurchaseSelectionHint(bool on);
    [[nodiscard]] std::function<void()> GetShopReturnAction() const override;
    /// With `save`, equips every shown available part; then home.
    void Exit(bool save) override;
    [[nodiscard]] static bool IsAnyAvaliable(int index);
    [[nodiscard]] static bool IsSetAvaliable(int index);

    // --- The selection screen's parts ---------------------------------------------------------
    void OrderSets() override;
    [[nodiscard]] bool IsAvaliable(int index, int part) const override;
    void SetAvailable(int index, int part) override;
    [[nodiscard]] int GetEquipped(int part) const override;
    void SetEquipped(int index, int part) override;
    [[nodiscard]] int GetSelectionCost() const override;
    [[nodiscard]] std::string SelectedProductsID() const override;
    void FocusOn(int partIndex) override;
    void Buy() override;
    void UpdateDoll() override;
    void UpdateState() override;
    [[nodiscard]] std::optional<std::vector<std::string>> GetProducts() const override;

    void VisitFields(engine::FieldVisitor& v);

protected:
    void Awake() override;
    void Enabled() override;
};
