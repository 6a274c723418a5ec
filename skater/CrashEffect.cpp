/*
 * Keeps one instance per crash effect type, switched off until needed. Load fills the table from
 * templates matched by name. Activate looks up the entry, Initialize binds it to the current
 * skater's rider and starts it, and _Activate then publishes the type to the UI and raises the
 * shared flag. Before Load the table is empty, and Activate does nothing.
 */
#include "skater/CrashEffect.h"

#include "core/Global.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/debug/Debug.h"
#include "engine/physics/Physics.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Resources.h"
#include "engine/time/Time.h"
#include "skater/Rider.h"
#include "skater/Skater.h"
#include "ui/UICrashEffect.h"

void CrashEffect::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "duration", duration);
}

float CrashEffect::Now() {
    return engine::Time::time();
}

void CrashEffect::ProgressByTime() {
    // Not clamped: started at 10 s with a duration of 4 s, it is 0.25 at 11 s and 1.5 at 16 s. A
    // duration of zero or less counts as finished.
    progression = duration_ > 0.0f ? (Now() - startTime) / duration_ : 1.0f;
}

std::uint32_t CrashEffect::GroundRayMask() const {
    std::uint32_t mask = engine::Physics::DefaultRaycastLayers;
    // Clears the bit of the rider's own layer, so that a ray cast from the ragdoll does not hit
    // it: layer 8 removes 256 from the mask.
    if (const Rider* r = rider.get()) mask &= ~(1u << r->gameObject().layer());
    return mask;
}

CrashEffect::Type CrashEffect::TypeFromName(const std::string& name) {
    for (int i = 0; i < TYPE_COUNT; ++i)
        if (typeNames[static_cast<std::size_t>(i)] == name) return static_cast<Type>(i);
    return Type::None;
}

// Errors are logged and make the result false, but loading goes on, so one run reports every bad
// template and the good ones remain usable.
bool CrashEffect::Load() {
    crashEffectInstances = {};
    bool ok = true;
    for (engine::GameObject* tpl : engine::Resources::LoadAllTemplates(Global::ResourceRoot() + "/CrashEffects")) {
        const Type type = TypeFromName(tpl->name());
        if (type == Type::None) {
            engine::Debug::LogError("CrashEffect: template '", tpl->name(), "' names no crash effect type");
            ok = false;
            continue;
        }
        engine::GameObject* copy = engine::Instantiate(*tpl);
        auto* effect = copy->GetComponent<CrashEffect>();
        if (!effect) {
            engine::Debug::LogError("CrashEffect: template '", tpl->name(), "' carries no crash effect");
            engine::Destroy(copy);
            ok = false;
            continue;
        }
        crashEffectInstances[static_cast<std::size_t>(type)] = effect;
        copy->SetActive(false);
    }
    // A second pass, because a type without any template never comes up in the loop above.
    for (int i = 0; i < TYPE_COUNT; ++i)
        if (!crashEffectInstances[static_cast<std::size_t>(i)]) {
            engine::Debug::LogError("CrashEffect: no template for '", typeNames[static_cast<std::size_t>(i)], "'");
            ok = false;
        }
    return ok;
}

CrashEffect* CrashEffect::GetEffectData(Type effect) {
    const int i = static_cast<int>(effect);
    // Values outside the table give null instead of indexing past it.
    if (i < 0 || i >= TYPE_COUNT) return nullptr;
    return crashEffectInstances[static_cast<std::size_t>(i)].get();
}

float CrashEffect::DefaultDuration(Type effect) {
    const CrashEffect* e = GetEffectData(effect);
    // The authored duration, not the duration_ of a running activation.
    return e ? e->duration : 0.0f;
}

std::string CrashEffect::GetLabelFor(Type effect) {
    const int i = static_cast<int>(effect);
    if (i < 0 || i >= TYPE_COUNT) return {};
    return typeLabels[static_cast<std::size_t>(i)];
}

void CrashEffect::Activate(Type effect) {
    CrashEffect* e = GetEffectData(effect);
    // A missing instance (content without that template) plays nothing instead of failing.
    if (!e || !e->Initialize()) return;
    _Activate(effect);
}

void CrashEffect::Activate(Type effect, float duration) {
    CrashEffect* e = GetEffectData(effect);
    if (!e || !e->Initialize(duration)) return;
    // Reached only after Initialize succeeded, so the UI never names an effect that found no
    // rider.
    _Activate(effect);
}

void CrashEffect::_Activate(Type effect) {
    UICrashEffect::activeType = effect;
    active = true;
}

void CrashEffect::Cancel() {
    // Instances already switched off are passed over, as they have nothing running to cancel.
    for (auto& ref : crashEffectInstances)
        if (CrashEffect* e = ref.get(); e && e->gameObject().activeSelf()) e->CancelEffect();
}

bool CrashEffect::Initialize() {
    Skater* skater = Skater::Instance;
    Rider* r = skater ? skater->rider.get() : nullptr;
    if (!r) return false;
    // Rider and ghost state must be set before SetActive, because an effect's OnEnable may read
    // them, as BombBoost's does.
    rider = r;
    isGhost = r->bGhost;
    gameObject().SetActive(true);
    startTime = Now();
    progression = 0.0f;
    duration_ = duration;
    // Comes last, so that the effect's setup sees the start time, progress and duration of this
    // activation.
    SetupEffect();
    return true;
}

bool CrashEffect::Initialize(float d) {
    if (!Initialize()) return false;
    // Replaces the authored duration only after SetupEffect has run, so a setup that reads
    // duration_ sees the authored value and not `d`.
    duration_ = d;
    return true;
}
