/*
 * Hands out pooled particle systems, so that playing an effect creates no new object. Load fills
 * the pool and both lookups; the CreateFX overloads find an effect and pass it to Create, which
 * resets one copy and switches it on. The asset's address is the main key, and the id lookup only
 * leads back to it. Copies are taken in strict rotation, so one that is still playing is cut short
 * when its turn comes round.
 */
#include "presentation/FXManager.h"

#include "core/Global.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "core/SessionReport.h"
#include "presentation/ParticleFX.h"

// With three copies the index runs 0, 1, 2 and back to 0; the empty check also keeps the modulo
// from dividing by zero.
engine::ParticleSystem* FXManager::Effect::GetNext() {
    if (pool.empty()) return nullptr;
    engine::ParticleSystem* next = pool[static_cast<std::size_t>(poolIndex)].get();
    poolIndex = (poolIndex + 1) % static_cast<int>(pool.size());
    return next;
}

// Copies only the base: the new manager starts with empty lookups and no pool node, sharing no
// systems with `other`.
FXManager::FXManager(const FXManager& other) : engine::Serializable<FXManager>(other) {}

FXManager::~FXManager() = default;

void FXManager::Awake() {
    instance = this;
    pool_ = engine::GameObject::Create("FX_Pool");
    Load(engine::Resources::LoadAll<ParticleFX>(Global::ResourceRoot() + "/ParticleFX"));
}

void FXManager::OnDestroy() {
    // A manager that has since taken over the static pointer stays registered.
    if (instance == this) instance = nullptr;
}

void FXManager::Load(const std::vector<std::shared_ptr<ParticleFX>>& assets) {
    if (!pool_) pool_ = engine::GameObject::Create("FX_Pool");
    for (const std::shared_ptr<ParticleFX>& fx : assets) {
        if (!fx || !fx->effectTemplate || fx->poolSize < 1) continue;
        Effect effect;
        effect.fx = fx;
        for (int i = 0; i < fx->poolSize; ++i) {
            engine::GameObject* copy = engine::Instantiate(*fx->effectTemplate, &pool_->transform(), false);
            effect.pool.emplace_back(copy->GetComponent<engine::ParticleSystem>());
            copy->SetActive(false);
        }
        engine::ParticleSystem* first = effect.pool.front().get();
        if (!first) continue;
        effect.startColor = first->main.startColor;
        if (const auto* renderer = first->gameObject().GetComponent<engine::Renderer>()) effect.startMaterial = renderer->sharedMaterial();
        // The entry's own shared_ptr keeps the asset alive, so its raw address stays valid as the
        // key here and as the value in the id map.
        effectLookup_[fx.get()] = std::move(effect);
        // A negative id leaves the effect reachable by asset only; of two assets with one id, the
        // later wins.
        if (fx->typeID >= 0) effectLookupByID_[fx->typeID] = fx.get();
    }
}

const FXManager::Effect* FXManager::Find(const ParticleFX& fx) const {
    auto it = effectLookup_.find(&fx);
    return it == effectLookup_.end() ? nullptr : &it->second;
}

engine::ParticleSystem* FXManager::Create(Effect& effect, glm::vec3 position, glm::quat rotation, bool play) {
    engine::ParticleSystem* system = effect.GetNext();
    if (!system) return nullptr;
    SessionReport::Count("effects", effect.fx->name());
    system->transform().SetPositionAndRotation(position, rotation);
    // A caller may have tinted this copy on an earlier use.
    system->main.startColor = effect.startColor;
    if (auto* renderer = system->gameObject().GetComponent<engine::Renderer>()) renderer->SetSharedMaterial(effect.startMaterial);
    // Pose, colour and material are restored before activation, so a copy that plays on awake does
    // not begin with old ones.
    system->gameObject().SetActive(true);
    system->Clear();
    // Activation plays a system that plays on awake; a copy asked not to play stays still.
    if (play) system->Play();
    else if (system->isPlaying()) system->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    return system;
}

engine::ParticleSystem* FXManager::CreateFX(const ParticleFX& fx, glm::vec3 position, glm::quat rotation) {
    auto it = effectLookup_.find(&fx);
    return it == effectLookup_.end() ? nullptr : Create(it->second, position, rotation, true);
}

engine::ParticleSystem* FXManager::CreateFX(int fxID, glm::vec3 position, glm::quat rotation) {
    auto it = effectLookupByID_.find(fxID);
    return it == effectLookupByID_.end() ? nullptr : CreateFX(*it->second, position, rotation);
}

engine::ParticleSystem* FXManager::CreateFX(const ParticleFX& fx, glm::vec3 position, glm::quat rotation, glm::vec3 force,
                                            bool play) {
    auto it = effectLookup_.find(&fx);
    if (it == effectLookup_.end()) return nullptr;
    // Asks for a still copy, so that the velocity is set before this run emits its particles.
    engine::ParticleSystem* system = Create(it->second, position, rotation, false);
    if (!system) return nullptr;
    system->velocityOverLifetime.enabled = true;
    system->velocityOverLifetime.x = engine::MinMaxCurve(force.x);
    system->velocityOverLifetime.y = engine::MinMaxCurve(force.y);
    system->velocityOverLifetime.z = engine::MinMaxCurve(force.z);
    if (play) system->Play();
    return system;
}
