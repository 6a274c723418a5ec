#pragma once

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "shop/BoardSkin.h"
#include "shop/SelectionScreen.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

/// The Boards tab of the Me menu (Me 1, Boards 1): the standard category ("Workshop": deck,
/// trucks and graphic, 300 coins per locked part) and the special category ("Import": complete
/// boards with a power-up, 1500 coins or the store). The board under `previewObject` shows it.
class BoardScreen : public engine::Serializable<BoardScreen, SelectionScreen> {
public:
    static constexpr int PART_COST = 300;
    static constexpr int SPECIAL_PART = 3;
    /// Presets of the next activation: deck, trucks, graphic, special board; -1 none.
    static inline std::array<int, 4> openTo{-1, -1, -1, -1};

    int SPECIALBOARD_COST = 1500;
    engine::Ref<BoardSkin> boardSkin;
    /// The preview fit (scene fields).
    float averageBoardLength = 0.6f;
    float boardScaleMin = 0.8f;
    float boardScaleMax = 1.2f;
    bool specialMode = false;
    bool canRandomizeStandard = false;
    bool canRandomizeSpecial = false;
    std::array<engine::Ref<engine::GameObject>, 2> categoryTabs;
    engine::Ref<engine::GameObject> specialBoardPowerupObj;
    std::vector<engine::Ref<engine::GameObject>> boardPowerups;
    engine::Ref<engine::Text> powerupMessage;

    static void OpenToStandard(const std::vector<std::pair<BoardSkin::PartType, int>>& parts);
    static void OpenToSpecial(int index);

    void ShowSpecialBoards(bool on);
    void UpdateShowSpecialRandomize();
    [[nodiscard]] int GetSpecialBoardIndex() const;
    void CycleSpecialBoard(int direction);
    void TogglePurchaseSelectionHint(bool on);
    [[nodiscard]] std::function<void()> GetShopReturnAction() const override;
    void Exit(bool save) override;

    // --- The selection screen's parts ---------------------------------------------------------
    void Randomize() override;
    [[nodiscard]] bool IsAvaliable(int index, int part) const override;
    void SetAvailable(int index, int part) override;
    [[nodiscard]] int GetEquipped(int part) const override;
    void SetEquipped(int index, int part) override;
    [[nodiscard]] bool IsSelectionEquipped() const override;
    [[nodiscard]] bool IsSelectionAvaliable() const override;
    [[nodiscard]] int GetSelectionCost() const override;
    [[nodiscard]] std::string SelectedProductsID() const override;
    void FocusOn(int) override {}
    void Buy() override;
    void UpdateDoll() override;
    void UpdateState() override;
    [[nodiscard]] std::optional<std::vector<std::string>> GetProducts() const override;

    void VisitFields(engine::FieldVisitor& v);

protected:
    void Awake() override;
    void Enabled() override;
};
