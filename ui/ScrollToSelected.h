#pragma once

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class RectTransform;
class ScrollRect;
}

/// Keeps the selected entry of a vertical scroll list in view: while the selection is a
/// direct child of the content and lies outside the visible band, the list moves towards it a
/// little each frame (`scrollSpeed` × the frame time).
class ScrollToSelected : public engine::Serializable<ScrollToSelected> {
public:
    void VisitFields(engine::FieldVisitor& v);

    float scrollSpeed = 10;

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::ScrollRect> scrollRect_;
    engine::Ref<engine::RectTransform> rectTransform_;
    engine::Ref<engine::RectTransform> selected_;
};
