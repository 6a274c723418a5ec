#pragma once

#include "engine/math/Color.h"
#include "engine/resources/Serializable.h"

#include <memory>
#include <vector>

namespace engine {
class Mesh;
}

/// Shades a quad with a vertical gradient in its vertex colours: vertices 0 and 2 take
/// `bottomColor`, 1 and 3 `topColor`, any others stay transparent black. It works on its own
/// copy of the mesh and writes the colours every frame, so edited colours show at once.
class MeshGradient : public engine::Serializable<MeshGradient> {
public:
    engine::Color topColor = engine::Color::white();
    engine::Color bottomColor = engine::Color::white();
    /// This object's own mesh instance, made at start; null without a mesh filter.
    std::shared_ptr<engine::Mesh> mesh;
    std::vector<engine::Color> colors;

    void VisitFields(engine::FieldVisitor& v);

protected:
    void Start() override;
    void Update() override;
};
