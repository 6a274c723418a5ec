#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Serializable.h"
#include "shop/ItemPreviewObject.h"

/// A preview of a board graphic: its renderers take the graphic's texture (scale unchanged).
class GraphicPreviewObj : public engine::Serializable<GraphicPreviewObj, ItemPreviewObject> {
public:
    std::vector<engine::Ref<engine::Renderer>> graphicRenderers;

    void Skin(int index) override;
    void VisitFields(engine::FieldVisitor& v);
};
