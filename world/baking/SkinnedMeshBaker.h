#pragma once

#include "engine/resources/Serializable.h"

/// Draws a hierarchy of rigid pieces in one call: when it starts, every mesh renderer on an
/// active object under the root bone of the skinned renderer on its own object (the root
/// included) is switched off and merged into one skinned mesh, "<object>_SkinBake", in which
/// each piece is bound to its own transform as its bone, so the pieces still move on their own.
class SkinnedMeshBaker : public engine::Serializable<SkinnedMeshBaker> {
public:
    void VisitFields(engine::FieldVisitor&) {}

protected:
    void Start() override;
};
