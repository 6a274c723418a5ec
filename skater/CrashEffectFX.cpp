/*
 * Makes one-shot effect copies: `Spawn` loads a template and instantiates it, and a copy that is
 * enabled restarts its particle systems and schedules its own removal.
 */
#include "skater/CrashEffectFX.h"

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/debug/Debug.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Resources.h"

void CrashEffectFX::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "lifetime", lifetime);
    engine::Field(v, "force", force);
}

engine::GameObject* CrashEffectFX::Spawn(std::string_view path, glm::vec3 position, glm::quat rotation,
                                         glm::vec3 force) {
    // An empty path gives null quietly; only a path that fails to load is logged.
    if (path.empty()) return nullptr;
    engine::GameObject* tpl = engine::Resources::LoadTemplate(path);
    if (!tpl) {
        engine::Debug::LogError("CrashEffectFX: no effect template '", path, "'");
        return nullptr;
    }
    engine::GameObject* copy = engine::Instantiate(*tpl, position, rotation);
    // A template root without this component still yields a copy, but the force is then dropped.
    if (auto* fx = copy->GetComponent<CrashEffectFX>()) fx->force = force;
    return copy;
}

void CrashEffectFX::OnEnable() {
    for (engine::ParticleSystem* ps : gameObject().GetComponentsInChildren<engine::ParticleSystem>(false)) {
        ps->Clear();
        ps->Play();
    }
    engine::Destroy(&gameObject(), lifetime);
}
