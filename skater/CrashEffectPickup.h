#pragma once
// The street pickup that gives the rider a crash effect, cycling through the four effects.

#include <array>
#include <functional>

#include "engine/core/Ref.h"
#include "skater/CrashEffect.h"
#include "skater/Pickup.h"

namespace engine {
class GameObject;
}

/// A pickup of type "crasheffect" that shows one effect after the other (its children under
/// "Effects", named after the types); the rider takes the one shown when it is collected. Only
/// one is on at a time, and a rider who already holds an effect never sees it.
class CrashEffectPickup : public engine::Serializable<CrashEffectPickup, Pickup> {
public:
    void VisitFields(engine::FieldVisitor& v);

    /// The one enabled crash-effect pickup, or null.
    static inline CrashEffectPickup* active = nullptr;
    /// Replay hook: the starting index to use, or −1 to draw one.
    static inline std::function<int()> HandleGetCrashEffectIter;
    /// Replay hook: records a drawn starting index.
    static inline std::function<void(int)> AddCrashEffectIterToCurrent;

    /// Seconds each effect shows before the next.
    float effectShowDuration = 1.0f;
    /// Game time (s) of the next switch.
    float switchTime = 0.0f;
    /// The effect shown now (0 to 3).
    int effectIndex = 0;
    /// The children "Effects/<type name>" by type; empty where missing.
    std::array<engine::Ref<engine::GameObject>, CrashEffect::TYPE_COUNT> effectObjs{};

    /// The effect shown now.
    [[nodiscard]] CrashEffect::Type activeType() const { return static_cast<CrashEffect::Type>(effectIndex); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};
