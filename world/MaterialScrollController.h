#pragma once

#include "engine/resources/Serializable.h"

#include <glm/vec2.hpp>
#include <memory>
#include <vector>

namespace engine {
class Material;
}

/// One scrolling material: its texture offset moves by `uvAnimationRate` per second.
class MaterialScrollInfo {
public:
    std::shared_ptr<engine::Material> mat;
    glm::vec2 uvAnimationRate{1.0f, 0.0f};
    glm::vec2 uvOffset{0.0f, 0.0f};

    void VisitFields(engine::FieldVisitor& v);
};

/// Scrolls the main texture of shared materials (water, signs, conveyor belts): it copies each
/// listed material once and moves the copies' "_MainTex" offsets after all updates, wrapping each
/// component into (-1, 1). Renderers take a copy through `GetScrollMaterial`.
class MaterialScrollController : public engine::Serializable<MaterialScrollController> {
public:
    /// The controller, set when it is created.
    static inline MaterialScrollController* instance = nullptr;

    std::vector<MaterialScrollInfo> mats;
    /// One copy per entry of `mats`, with its rate and offset.
    std::vector<MaterialScrollInfo> clonedMats;

    void VisitFields(engine::FieldVisitor& v);

    /// The cloned material at `index`, or null when the index is out of range.
    [[nodiscard]] std::shared_ptr<engine::Material> GetMaterial(int index) const;

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;
};
