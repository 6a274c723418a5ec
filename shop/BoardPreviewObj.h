#pragma once

#include "engine/resources/Serializable.h"
#include "shop/BoardSkin.h"
#include "shop/ItemPreviewObject.h"

/// A preview of a deck (the model's first child is the deck shown) or of trucks (the model's
/// first two children are slots, each holding one truck as its first child).
class BoardPreviewObj : public engine::Serializable<BoardPreviewObj, ItemPreviewObject> {
public:
    BoardSkin::PartType part = BoardSkin::PartType::Deck;

    /// Swaps in deck or trucks entry `index`; nothing for a graphic.
    void Skin(int index) override;
    void VisitFields(engine::FieldVisitor& v);
};
