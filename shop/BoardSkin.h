#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "core/BoardPartType.h"
#include "core/DataSetItem.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Serializable.h"
#include "engine/routines/Routine.h"
#include "shop/GameItemLoadable.h"

namespace engine {
class GameObject;
class MeshRenderer;
}  // namespace engine

/// Builds a skateboard model from a deck, a pair of trucks and a graphic, or from one special
/// board. The model has the children "Deck" and "Trucks"; the first child of each is the part
/// object shown, and the trucks object carries the points "Front" and "Rear".
class BoardSkin : public engine::Serializable<BoardSkin> {
public:
    using PartType = BoardPartType;
    static constexpr int PART_COUNT = 3;

    /// What decks and trucks share: a tier, a height and a template in the part's own folder.
    class PartData : public GameItemLoadable {
    public:
        int tier = 0;
        std::string folderName;
        /// The part's height, metres.
        float height = 0;
        bool winnable = true;

        explicit PartData(std::string folder) : folderName(std::move(folder)) {}

        /// A new instance of the part's template from its own folder.
        [[nodiscard]] engine::GameObject* LoadObject() const { return GameItemLoadable::LoadObject(folderName); }
        using GameItemLoadable::LoadObject;

        void VisitFields(engine::FieldVisitor& v) override {
            GameItemLoadable::VisitFields(v);
            engine::Field(v, "tier", tier);
            engine::Field(v, "folderName", folderName);
            engine::Field(v, "height", height);
            engine::Field(v, "winnable", winnable);
        }
    };

    /// A deck.
    class DeckData : public PartData {
    public:
        DeckData() : PartData("Boards/Decks") {}

        /// Metres along the board's forward axis of the front foot target (ahead) and the rear
        /// foot target (behind).
        float frontFootOffset = 0;
        float rearFootOffset = 0;
        /// Metres along the forward axis of the front and rear truck from the centre.
        float frontTruckOffset = 0;
        float rearTruckOffset = 0;

        void VisitFields(engine::FieldVisitor& v) override {
            PartData::VisitFields(v);
            engine::Field(v, "frontFootOffset", frontFootOffset);
            engine::Field(v, "rearFootOffset", rearFootOffset);
            engine::Field(v, "frontTruckOffset", frontTruckOffset);
            engine::Field(v, "rearTruckOffset", rearTruckOffset);
        }
    };

    /// A pair of trucks.
    class TruckData : public PartData {
    public:
        TruckData() : PartData("Boards/Trucks") {}
    };

    /// A board graphic (no template object).
    class GraphicData : public DataSetItem {
    public:
        int tier = 0;
        bool winnable = true;
        /// The board's main texture.
        std::shared_ptr<engine::Texture2D> texture;
        /// The main texture's scale.
        glm::vec2 scaling{2, 1};
        /// Kept for the content; the skin does not apply it.
        std::shared_ptr<engine::Material> materialOverride;

        void VisitFields(engine::FieldVisitor& v) override {
            DataSetItem::VisitFields(v);
            engine::Field(v, "tier", tier);
            engine::Field(v, "winnable", winnable);
            engine::Field(v, "texture", texture);
            engine::Field(v, "scaling", scaling);
            engine::Field(v, "materialOverride", materialOverride);
        }
    };

    /// A complete board sold or won as one item.
    class SpecialBoardData : public GameItemLoadable {
    public:
        /// The power-up built into the board; the value's name is a power-up id.
        enum class Powerup { none = -1, shield = 0, shrink = 1, repel = 2, magnet = 3 };

        bool winnable = true;
        std::string folderName = "Boards/Special";
        /// Ids of ordinary deck, trucks and graphic entries used instead of the board's own
        /// parts; empty for its own.
        std::string deckOverrideID;
        std::string truckOverrideID;
        std::string graphicOverrideID;
        float frontFootOffset = 0.3f;
        float rearFootOffset = 0.3f;
        float frontTruckOffset = 0;
        float rearTruckOffset = 0;
        float deckHeight = 0;
        float truckHeight = 0;
        /// The board's own graphic.
        std::shared_ptr<engine::Texture2D> graphicTexture;
        std::shared_ptr<engine::Material> materialOverride;
        Powerup powerup = Powerup::none;
        int tier = 0;

        /// The deck entry named by `deckOverrideID`, else the board's own deck (template "Deck"
        /// in "<folderName>/<fileName>", the board's offsets and `deckHeight`). Fresh each call.
        [[nodiscard]] DeckData GetDeck() const;
        /// The trucks entry named by `truckOverrideID`, else the board's own ("Trucks").
        [[nodiscard]] TruckData GetTrucks() const;
        /// The graphic entry named by `graphicOverrideID`, else the board's own texture at (1, 1).
        [[nodiscard]] GraphicData GetGraphic() const;

        void VisitFields(engine::FieldVisitor& v) override {
            GameItemLoadable::VisitFields(v);
            engine::Field(v, "winnable", winnable);
            engine::Field(v, "folderName", folderName);
            engine::Field(v, "deckOverrideID", deckOverrideID);
            engine::Field(v, "truckOverrideID", truckOverrideID);
            engine::Field(v, "graphicOverrideID", graphicOverrideID);
            engine::Field(v, "frontFootOffset", frontFootOffset);
            engine::Field(v, "rearFootOffset", rearFootOffset);
            engine::Field(v, "frontTruckOffset", frontTruckOffset);
            engine::Field(v, "rearTruckOffset", rearTruckOffset);
            engine::Field(v, "deckHeight", deckHeight);
            engine::Field(v, "truckHeight", truckHeight);
            engine::Field(v, "graphicTexture", graphicTexture);
            engine::Field(v, "materialOverride", materialOverride);
            engine::Field(v, "powerup", powerup);
            engine::Field(v, "tier", tier);
        }
    };

    BoardSkin() = default;
    /// A clone finds its own roots when it wakes.
    BoardSkin(const BoardSkin& other);
    void VisitFields(engine::FieldVisitor& v);

    // --- Parts in use ---------------------------------------------------------------------
    DeckData deck;
    TruckData trucks;
    GraphicData graphic;
    /// The special board shown; none for a board of standard parts.
    std::optional<SpecialBoardData> specialData;

    // --- Model ----------------------------------------------------------------------------
    engine::Ref<engine::Transform> deckRoot;
    engine::Ref<engine::Transform> trucksRoot;
    engine::Ref<engine::GameObject> deckObj;
    engine::Ref<engine::GameObject> trucksObj;
    engine::Ref<engine::Transform> frontTruck;
    engine::Ref<engine::Transform> rearTruck;
    engine::Ref<engine::MeshRenderer> deckGraphic;
    std::vector<engine::Ref<engine::MeshRenderer>> truckGraphics;
    bool setup = false;
    /// Build from the profile whenever the object becomes active (scene field).
    bool loadSelf = false;

    // --- Operations -----------------------------------------------------------------------
    /// Finds the roots and the current part objects; the parts become entry 0 of each set.
    void Setup();
    /// Builds the profile's board: its special board, else its deck, trucks and graphic.
    void LoadSavedBoard();
    /// Shows entry `index` of that part's set and clears `specialData`; the other parts stay. A
    /// part outside 0 to 2 or an index outside the set rebuilds nothing (still clears).
    void SetPart(PartType part, int index);
    /// Shows special board `index` (its deck, trucks and graphic); nothing for a bad index.
    void SetSpecialBoard(int index);
    /// `trucksObj` for `Trucks`, `deckObj` for any other part.
    [[nodiscard]] engine::GameObject* GetPartRoot(PartType part) const;
    /// Hides `part` at once and destroys it at the end of the frame.
    static void DestroyOldPart(engine::GameObject* part);
    /// Waits one frame, then destroys `obj`.
    engine::Routine DelayedDestroy(engine::Ref<engine::GameObject> obj);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void RebuildDeck();
    void RebuildTrucks();
    void RebuildGraphic();
    void PlaceTrucks();
};
