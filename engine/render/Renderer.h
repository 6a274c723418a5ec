#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/math/Bounds.h"
#include "engine/render/Material.h"
#include "engine/resources/FieldVisitor.h"

namespace engine {

class Mesh;
class Camera;

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };

/// Base of everything drawn in the world: materials (one per sub-mesh), the enabled flag and
/// the world bounds. Enabled renderers on active objects are listed in `enabledRenderers`,
/// in the order they were enabled; the cameras cull from that list.
class Renderer : public Behaviour {
public:
    Renderer() = default;
    Renderer(const Renderer& other);
    ~Renderer() override;

    [[nodiscard]] const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> m);
    /// The first material, or null.
    [[nodiscard]] std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> m);
    /// This renderer's own copy of its first material, made on first use (named after the
    /// original with " (Instance)"), so changes reach this renderer only. Null without one.
    [[nodiscard]] std::shared_ptr<Material> material();

    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;
    bool useLightProbes = true;
    bool useReflectionProbes = true;

    /// World-space box around what this renderer draws (empty box at the object without any).
    [[nodiscard]] virtual Bounds bounds() const;
    /// Readies this frame's geometry for `camera`: returns the mesh to draw (null: nothing)
    /// and sets `model` to its local-to-world matrix. Generated geometry (particles, trails) is
    /// rebuilt here, in world space with an identity `model`; skinned poses are not (below).
    [[nodiscard]] virtual const Mesh* PrepareDraw(const Camera& camera, glm::mat4& model) = 0;
    /// For a renderer that deforms its mesh where it is drawn (skinning): the mesh it deforms
    /// into, else null. Then `PrepareDraw` returns the rest mesh (the same vertex count, indices
    /// and sub-meshes) without deforming, and only a device that draws pixels calls `Deform`,
    /// which fills this mesh, in world space, for this frame.
    [[nodiscard]] virtual Mesh* deformTarget() { return nullptr; }
    virtual void Deform() {}

    /// Enabled renderers on active objects.
    [[nodiscard]] static const std::vector<Renderer*>& enabledRenderers();

protected:
    void OnEnable() override;
    void OnDisable() override;
    /// The fields every renderer has: "materials", "shadowCastingMode", "receiveShadows".
    void VisitRendererFields(FieldVisitor& v);
    /// A local box carried to world space by the object's transform.
    [[nodiscard]] Bounds WorldBounds(const Bounds& local) const;
    /// The box around `local` carried by `m`.
    [[nodiscard]] static Bounds TransformBounds(const glm::mat4& m, const Bounds& local);

    /// A mesh a renderer rebuilds itself; copies of the renderer start with a fresh one.
    struct ScratchMesh {
        ScratchMesh();
        ScratchMesh(const ScratchMesh&);
        ScratchMesh& operator=(const ScratchMesh&) = delete;
        ~ScratchMesh();
        std::unique_ptr<Mesh> mesh;
    };

private:
    friend class Culling;
    static constexpr std::size_t kUnlisted = static_cast<std::size_t>(-1);
    /// Takes this renderer off `enabledRenderers`, when it is on it.
    void Unlist();

    std::vector<std::shared_ptr<Material>> materials_;
    bool instanced_ = false;
    std::size_t listSlot_ = kUnlisted;  // index in the enabled list; a copy starts unlisted
    /// The culling pass whose LOD groups left this renderer out (no set to build every frame).
    std::uint64_t lodHiddenPass_ = 0;
};

} // namespace engine
