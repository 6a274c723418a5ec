#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "core/DataSetItem.h"
#include "shop/GameItemLoadable.h"

/// The board's look. So far only its data-set entries; the component itself comes with the
/// rider's and board's skins.
class BoardSkin {
public:
    /// A deck.
    class DeckData : public GameItemLoadable {
    public:
        int tier = 0;
        std::string folderName = "Boards/Decks";
        /// Metres along the board's forward axis of the front foot target (ahead) and the rear
        /// foot target (behind).
        float frontFootOffset = 0;
        float rearFootOffset = 0;
        /// Metres along the forward axis of the front and rear truck from the centre.
        float frontTruckOffset = 0;
        float rearTruckOffset = 0;
        /// Deck height, metres.
        float height = 0;
        bool winnable = true;

        void VisitFields(engine::FieldVisitor& v) override {
            GameItemLoadable::VisitFields(v);
            engine::Field(v, "tier", tier);
            engine::Field(v, "folderName", folderName);
            engine::Field(v, "frontFootOffset", frontFootOffset);
            engine::Field(v, "rearFootOffset", rearFootOffset);
            engine::Field(v, "frontTruckOffset", frontTruckOffset);
            engine::Field(v, "rearTruckOffset", rearTruckOffset);
            engine::Field(v, "height", height);
            engine::Field(v, "winnable", winnable);
        }
    };

    /// A pair of trucks.
    class TruckData : public GameItemLoadable {
    public:
        int tier = 0;
        std::string folderName = "Boards/Trucks";
        /// Truck height, metres.
        float height = 0;
        bool winnable = true;

        void VisitFields(engine::FieldVisitor& v) override {
            GameItemLoadable::VisitFields(v);
            engine::Field(v, "tier", tier);
            engine::Field(v, "folderName", folderName);
            engine::Field(v, "height", height);
            engine::Field(v, "winnable", winnable);
        }
    };

    /// A board graphic (no template object). Its texture and material come with the skins.
    class GraphicData : public DataSetItem {
    public:
        int tier = 0;
        bool winnable = true;
        /// The main texture's scale.
        glm::vec2 scaling{2, 1};

        void VisitFields(engine::FieldVisitor& v) override {
            DataSetItem::VisitFields(v);
            engine::Field(v, "tier", tier);
            engine::Field(v, "winnable", winnable);
            engine::Field(v, "scaling", scaling);
        }
    };

    /// A complete board sold or won as one item. Its textures and material come with the skins.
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
        Powerup powerup = Powerup::none;
        int tier = 0;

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
            engine::Field(v, "powerup", powerup);
            engine::Field(v, "tier", tier);
        }
    };
};
