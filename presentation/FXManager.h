#pragma once
// Pooled particle effects, created by asset or by replay id.

#include <map>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/render/MinMaxCurve.h"
#include "engine/resources/Serializable.h"

namespace engine {
class Material;
class ParticleSystem;
}
class ParticleFX;

/// Makes `poolSize` inactive copies of every effect asset at creation (children of "FX_Pool")
/// and from then on plays the next copy of an asset in turn: placed, its start colour and
/// material restored, cleared and played. Nothing is instantiated while the game runs, and a
/// copy is never released: its turn simply comes again.
class FXManager : public engine::Serializable<FXManager> {
public:
    /// One pooled effect.
    struct Effect {
        std::shared_ptr<ParticleFX> fx;
        engine::MinMaxGradient startColor;
        std::shared_ptr<engine::Material> startMaterial;
        std::vector<engine::Ref<engine::ParticleSystem>> pool;
        int poolIndex = 0;
        /// The copy at `poolIndex`, which then moves on (wrapping).
        [[nodiscard]] engine::ParticleSystem* GetNext();
    };

    FXManager() = default;
    FXManager(const FXManager& other);
    ~FXManager() override;
    void VisitFields(engine::FieldVisitor&) {}

    static inline FXManager* instance = nullptr;

    /// Pools the assets (those under "<root>/ParticleFX" at creation); an asset whose template
    /// has no particle system or whose pool size is below 1 is skipped.
    void Load(const std::vector<std::shared_ptr<ParticleFX>>& assets);

    /// Plays the next copy of `fx`; null when the asset was not loaded.
    engine::ParticleSystem* CreateFX(const ParticleFX& fx, glm::vec3 position, glm::quat rotation);
    /// The same by replay id; null for an id without an asset.
    engine::ParticleSystem* CreateFX(int fxID, glm::vec3 position, glm::quat rotation);
    /// The next copy with its velocity over lifetime set to `force`, played when `play`.
    engine::ParticleSystem* CreateFX(const ParticleFX& fx, glm::vec3 position, glm::quat rotation, glm::vec3 force, bool play);

    [[nodiscard]] const Effect* Find(const ParticleFX& fx) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::ParticleSystem* Create(Effect& effect, glm::vec3 position, glm::quat rotation, bool play);
    std::map<const ParticleFX*, Effect> effectLookup_;
    std::map<int, const ParticleFX*> effectLookupByID_;
    engine::Ref<engine::GameObject> pool_;
};
