#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/resources/Serializable.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"

namespace engine {

class Camera;

/// One level of detail: drawn while the object's height on screen, as a fraction of the
/// screen's height (times `QualitySettings::lodBias`), is at least the transition height.
struct LOD {
    float screenRelativeTransitionHeight = 0.0f;
    std::vector<Ref<Renderer>> renderers;
    void VisitFields(FieldVisitor& v);
};

/// Chooses which renderers of an object draw by how large it is on screen. Levels go from the
/// most detailed (highest transition height) down; below the last level's height nothing of
/// the group draws. Renderers of the group that are not in the chosen level are hidden.
class LODGroup final : public Serializable<LODGroup> {
public:
    /// Local centre of the object used for the distance.
    glm::vec3 localReferencePoint{0.0f};
    /// Local size in metres (the largest edge of the object); scaled by the transform.
    float size = 1.0f;

    void SetLODs(std::vector<LOD> lods) { lods_ = std::move(lods); }
    [[nodiscard]] const std::vector<LOD>& GetLODs() const { return lods_; }
    [[nodiscard]] int lodCount() const { return static_cast<int>(lods_.size()); }
    /// Sets the reference point and size from the bounds of the renderers in all levels.
    void RecalculateBounds();
    /// Forces level `index` for every camera; -1 goes back to the choice by screen size.
    void ForceLOD(int index) { forced_ = index; }

    /// The object's height on the camera's screen as a fraction (before the LOD bias).
    [[nodiscard]] float RelativeHeight(const Camera& camera) const;
    /// The level drawn for `camera`; -1 when the object is too small for every level.
    [[nodiscard]] int SelectLOD(const Camera& camera) const;

    /// "localReferencePoint", "size", "lods" (each "screenRelativeTransitionHeight", "renderers").
    void VisitFields(FieldVisitor& v);

    /// Enabled groups on active objects.
    [[nodiscard]] static const std::vector<LODGroup*>& enabledGroups();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<LOD> lods_;
    int forced_ = -1;
};

} // namespace engine
