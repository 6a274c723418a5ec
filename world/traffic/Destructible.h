#pragma once
// A prop that bursts when the rider, his shield, a pedestrian or a vehicle runs into it.

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "presentation/SoundEffect.h"
#include "world/ResetOnCopy.h"
#include "world/traffic/IUngroundable.h"

namespace engine {
class Collider;
}

/// Destroyed by a collider entering its trigger on one of the layers "Skater", "PowerupShield",
/// "Rider", "Pedestrian" and "Vehicle", or by `Destruct`: its parts burst, its sound plays and
/// its object switches off until the section is reused.
class Destructible : public engine::Serializable<Destructible>, public IUngroundable {
public:
    void VisitFields(engine::FieldVisitor& v);

    /// Played, positioned at the object, when it is destroyed.
    SoundType sfx = SoundType::BreakObject;
    /// Only the shield destroys it by contact.
    bool solid = true;

    /// Layer numbers, looked up once by the first destructible created.
    static inline bool setLayers = false;
    static inline int skaterLayer = -1, shieldLayer = -1, riderLayer = -1, pedestrianLayer = -1, vehicleLayer = -1;

    /// Nothing raises it (a destroyed prop is switched off).
    engine::Event<>& onUnground() override { return *onExplode; }
    ResetOnCopy<engine::Event<>> onExplode;

    /// Bursts every active part below it (found on the first destruction after an enable), plays
    /// `sfx` and switches the object off. `force`: velocity handed to the parts, m/s.
    void Destruct(glm::vec3 force);
    /// The contact rules of a collider on `layer` (see the class comment).
    void Destruct(engine::Collider& other, int layer);
    /// True while its object is switched off.
    [[nodiscard]] bool destroyed() const;

protected:
    void Awake() override;
    void OnDisable() override { destructibleParts_->clear(); found_ = false; }
    void OnTriggerEnter(engine::Collider& other) override;

private:
    ResetOnCopy<std::vector<engine::Ref<engine::Component>>> destructibleParts_;
    bool found_ = false;
};
