#pragma once
// A sign in the street that fades in while the player's skater approaches it.

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/resources/Serializable.h"

namespace engine {
class Mesh;
class MeshFilter;
class Transform;
}  // namespace engine

/// Shown while the skater is between `showRange` metres before the pivot and the pivot (along
/// +z); the fade value follows by unscaled time / `fadeTime` and scales every vertex colour's
/// alpha. The colour list is built once, on the first enable, and rewritten in place.
class TrickHint final : public engine::Serializable<TrickHint> {
public:
    void VisitFields(engine::FieldVisitor& v);

    engine::Ref<engine::Transform> pivot;  ///< own transform unless set
    engine::Color startColor;
    float fadeTime = 2.0f;    ///< seconds from hidden to shown
    float showRange = 60.0f;  ///< metres before the pivot
    float time = 0.0f;        ///< fade value 0..1
    bool isShown = false;
    [[nodiscard]] engine::Transform* target() const { return target_.get(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void ApplyColours();

    engine::Ref<engine::MeshFilter> meshFilter_;
    /// This hint's own copy of the mesh, so hints that share a mesh fade on their own.
    std::shared_ptr<engine::Mesh> mesh_;
    std::vector<engine::Color> vertColours_;
    engine::Ref<engine::Transform> target_;
};
