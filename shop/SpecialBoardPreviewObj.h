#pragma once

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "shop/BoardSkin.h"
#include "shop/ItemPreviewObject.h"

/// A preview of a special board: a whole board model whose `BoardSkin` shows the board.
class SpecialBoardPreviewObj : public engine::Serializable<SpecialBoardPreviewObj, ItemPreviewObject> {
public:
    engine::Ref<BoardSkin> skin;

    /// Finds the model's first `BoardSkin` (inactive objects included) and sets it up.
    void Initialize() override;
    void Skin(int index) override;
    void VisitFields(engine::FieldVisitor&) {}
};
