#pragma once
// One pooled particle effect, as an asset under "<root>/ParticleFX".

#include "engine/core/Ref.h"
#include "engine/resources/Asset.h"

namespace engine {
class GameObject;
}

/// An effect asset: the template whose root carries the particle system, how many copies the
/// effects manager makes at start (at least 1), and the id stored in replays (0 to 255 for
/// recorded effects, -1 for none).
class ParticleFX : public engine::DataAsset {
public:
    void VisitFields(engine::FieldVisitor& v) override;

    /// Content field "template".
    engine::Ref<engine::GameObject> effectTemplate;
    int poolSize = 10;
    int typeID = -1;
};
