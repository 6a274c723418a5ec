/*
 * Keeps the list of enabled renderers and each renderer's materials, and works out world boxes.
 * Enabling appends to the list, disabling or destroying leaves an empty slot, and the next
 * enabledRenderers call closes the gaps. Each renderer's listSlot_ must match its position in the
 * list throughout.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/resources/Fields.h"

namespace engine {
namespace {
// The enabled renderers in the order they were enabled. Each renderer holds its own index, so
// leaving is constant time without a lookup (a street section disables hundreds of pieces among
// thousands of renderers as it bakes): the slot is emptied and the list closed up when next read.
struct Registry {
    std::vector<Renderer*> list;
    // Number of null entries in the list; zero lets a read return the list untouched.
    std::size_t holes = 0;

    static Registry& Get() {
        static Registry registry;
        return registry;
    }
};
} // namespace

// The copy shares the material pointers but starts with instanced_ false, so its first material()
// call makes a copy of its own. It is also unlisted until enabled.
Renderer::Renderer(const Renderer& other)
    : Behaviour(other), shadowCastingMode(other.shadowCastingMode), receiveShadows(other.receiveShadows),
      useLightProbes(other.useLightProbes), useReflectionProbes(other.useReflectionProbes),
      materials_(other.materials_) {}

Renderer::~Renderer() { Unlist(); }

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> m) {
    materials_ = std::move(m);
    instanced_ = false;
}

std::shared_ptr<Material> Renderer::sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (materials_.empty())
        materials_.push_back(std::move(m));
    else
        materials_[0] = std::move(m);
    instanced_ = false;
}

// The copy replaces slot 0, so sharedMaterial returns it from then on; other slots stay shared.
// Setting materials clears instanced_, and the next call copies again.
std::shared_ptr<Material> Renderer::material() {
    if (materials_.empty() || !materials_[0]) return nullptr;
    if (!instanced_) {
        auto copy = std::make_shared<Material>(*materials_[0]);
        copy->SetName(copy->name() + " (Instance)");
        materials_[0] = std::move(copy);
        instanced_ = true;
    }
    return materials_[0];
}

void Renderer::VisitRendererFields(FieldVisitor& v) {
    Field(v, "materials", materials_);
    Field(v, "shadowCastingMode", shadowCastingMode);
    Field(v, "receiveShadows", receiveShadows);
}

Bounds Renderer::bounds() const { return Bounds(transform().position(), glm::vec3(0.0f)); }

Bounds Renderer::WorldBounds(const Bounds& local) const { return TransformBounds(transform().localToWorldMatrix(), local); }

// Absolute matrix entries give the box's reach on each world axis. Extents (1, 1, 1) turned 45
// degrees about z reach 0.71 + 0.71 = 1.41 in x and y, and stay 1 in z.
Bounds Renderer::TransformBounds(const glm::mat4& m, const Bounds& local) {
    const glm::vec3 c = glm::vec3(m * glm::vec4(local.center, 1.0f));
    glm::vec3 e(0.0f);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) e[i] += std::abs(m[j][i]) * local.extents[j];
    Bounds b;
    b.center = c;
    b.extents = e;
    return b;
}

Renderer::ScratchMesh::ScratchMesh() : mesh(std::make_unique<Mesh>()) {}
Renderer::ScratchMesh::ScratchMesh(const ScratchMesh&) : ScratchMesh() {}
Renderer::ScratchMesh::~ScratchMesh() = default;

// Closes gaps in place, keeping the order: A, null, C becomes A, C with C's slot now 1. The
// reference is to the live list, so enabling a renderer while walking it can invalidate iterators,
// and disabling one leaves a null in it.
const std::vector<Renderer*>& Renderer::enabledRenderers() {
    Registry& registry = Registry::Get();
    if (registry.holes == 0) return registry.list;
    std::vector<Renderer*>& list = registry.list;
    std::size_t kept = 0;
    for (Renderer* r : list) {
        if (!r) continue;
        r->listSlot_ = kept;
        list[kept++] = r;
    }
    list.resize(kept);
    registry.holes = 0;
    return list;
}

void Renderer::OnEnable() {
    // A second enable keeps the existing place instead of listing the renderer twice.
    if (listSlot_ != kUnlisted) return;
    Registry& registry = Registry::Get();
    listSlot_ = registry.list.size();
    registry.list.push_back(this);
}

void Renderer::OnDisable() { Unlist(); }

// Runs on disable and again on destruction; the second call finds kUnlisted and does nothing.
// Other entries don't move here, so their stored slots stay valid.
void Renderer::Unlist() {
    if (listSlot_ == kUnlisted) return;
    Registry& registry = Registry::Get();
    registry.list[listSlot_] = nullptr;
    listSlot_ = kUnlisted;
    ++registry.holes;
}

} // namespace engine
