#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/RenderDevice.h"

namespace engine {

/// A run of a sorted draw list drawn with one call. Opaque items with the same look are
/// one batch when they show the same sub-mesh of the same mesh (`instanced`: one instance per
/// item, each with its own model matrix) or when every mesh of the run is small and readable
/// (`joined`: the device puts their triangles, carried to world space, into one mesh each
/// frame). Blended items are a batch each: they keep their back-to-front order.
struct DrawBatch {
    /// Meshes of at most this many vertices may be joined with others of their material.
    static constexpr int kJoinVertexLimit = 300;
    /// A joined batch holds at most this many vertices: the device carries each of them to
    /// world space every frame.
    static constexpr int kJoinedVertexBudget = 8192;

    std::size_t first = 0;
    std::size_t count = 1;
    bool joined = false;

    /// The batches of `items`, in order, covering every item once.
    [[nodiscard]] static std::vector<DrawBatch> Split(const std::vector<DrawItem>& items);
    /// Whether the devices draw with `a` exactly as with `b`: the same shader, render queue,
    /// colour, main texture and its scale and offset (all a device reads of a material).
    [[nodiscard]] static bool SameLook(const Material& a, const Material& b);
    /// The triangles drawn by the batch's items.
    [[nodiscard]] static std::int64_t Triangles(const std::vector<DrawItem>& items, const DrawBatch& batch);
};

} // namespace engine
