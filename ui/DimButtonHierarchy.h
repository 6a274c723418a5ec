#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/resources/Serializable.h"

namespace engine {
class Graphic;
class Selectable;
}

/// Dims the listed graphics of its button to 40 % brightness (opaque) while the button is not
/// interactable, and restores their colours from creation when it is again.
class DimButtonHierarchy : public engine::Serializable<DimButtonHierarchy> {
public:
    void VisitFields(engine::FieldVisitor& v);

    std::vector<engine::Ref<engine::Graphic>> images;
    std::vector<engine::Color> startColors;
    std::vector<engine::Color> dimmedColors;
    bool lastInteractibleState = true;

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::Selectable> parentButton_;
};
