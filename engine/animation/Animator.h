#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorStateInfo.h"
#include "engine/core/Transform.h"
#include "engine/resources/Serializable.h"

namespace engine {

/// Plays a controller on its object and the objects below it. An enabled animator is stepped
/// by the frame (after Update and its routines, before LateUpdate); a disabled one only when
/// its owner calls `Update(dt)`, as often and with steps as small as it likes: many small
/// steps end where one large step does, and events fire once per pass either way.
///
/// Parameters are addressed by name or by id (Crc32 of the name, a signed int32); an unknown
/// parameter is ignored on write and reads as 0 / false. State changes, triggers and transition
/// tests happen inside `Update`; `Play` and `CrossFade` take effect at once.
class Animator final : public Serializable<Animator> {
public:
    enum class UpdateMode { Normal = 0, UnscaledTime = 1 };

    /// Multiplies every state's speed. Values below 0 count as 0.
    float speed = 1.0f;
    /// Which clock the frame steps this animator with.
    UpdateMode updateMode = UpdateMode::Normal;

    Animator() = default;
    Animator(const Animator& other);
    void VisitFields(FieldVisitor& v);

    // --- Controller ---------------------------------------------------------------------------
    [[nodiscard]] const std::shared_ptr<AnimatorController>& runtimeAnimatorController() const { return controller_; }
    /// Swaps the controller: parameters take their defaults and every layer restarts in its
    /// default state. Null leaves the animator posing nothing.
    void SetController(std::shared_ptr<AnimatorController> controller);
    /// Finds the animated objects again (after children were added, renamed or moved).
    void Rebind();

    // --- Stepping -----------------------------------------------------------------------------
    /// Advances every layer by `deltaTime` seconds (times `speed`), takes transitions, fires
    /// events and behaviours, and poses the objects. A step of 0 still tests transitions, so a
    /// trigger set just before takes effect.
    void Update(float deltaTime);

    // --- Parameters ---------------------------------------------------------------------------
    void SetFloat(std::string_view name, float value) { SetFloat(Crc32(name), value); }
    void SetFloat(std::int32_t id, float value);
    [[nodiscard]] float GetFloat(std::string_view name) const { return GetFloat(Crc32(name)); }
    [[nodiscard]] float GetFloat(std::int32_t id) const;
    void SetInteger(std::string_view name, int value) { SetInteger(Crc32(name), value); }
    void SetInteger(std::int32_t id, int value);
    [[nodiscard]] int GetInteger(std::string_view name) const { return GetInteger(Crc32(name)); }
    [[nodiscard]] int GetInteger(std::int32_t id) const;
    void SetBool(std::string_view name, bool value) { SetBool(Crc32(name), value); }
    void SetBool(std::int32_t id, bool value);
    [[nodiscard]] bool GetBool(std::string_view name) const { return GetBool(Crc32(name)); }
    [[nodiscard]] bool GetBool(std::int32_t id) const;
    /// Sets a trigger; it stays set until a transition that tests it is taken, or `ResetTrigger`.
    void SetTrigger(std::string_view name) { SetTrigger(Crc32(name)); }
    void SetTrigger(std::int32_t id);
    void ResetTrigger(std::string_view name) { ResetTrigger(Crc32(name)); }
    void ResetTrigger(std::int32_t id);
    [[nodiscard]] bool HasParameter(std::int32_t id) const;
    /// Crc32(name): the id that the id overloads take.
    [[nodiscard]] static std::int32_t StringToHash(std::string_view name) { return Crc32(name); }

    // --- States -------------------------------------------------------------------------------
    /// Plays the state named (or hashed) `state` at once from `normalizedTime`. Layer -1 takes
    /// the first layer that has the state. Without a time, a state that already plays goes on
    /// and another starts at 0. False when no such state exists.
    bool Play(std::string_view state, int layer = -1, float normalizedTime = kKeepTime) {
        return Play(Crc32(state), layer, normalizedTime);
    }
    bool Play(std::int32_t stateHash, int layer = -1, float normalizedTime = kKeepTime);
    /// Blends from what plays now into `state` over `durationSeconds`; the target starts at
    /// `normalizedTimeOffset`. A running transition is completed first.
    bool CrossFade(std::string_view state, float durationSeconds, int layer = -1, float normalizedTimeOffset = 0.0f) {
        return CrossFade(Crc32(state), durationSeconds, layer, normalizedTimeOffset);
    }
    bool CrossFade(std::int32_t stateHash, float durationSeconds, int layer = -1, float normalizedTimeOffset = 0.0f);

    [[nodiscard]] AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    /// The state a transition leads into; a default (empty) info outside transitions.
    [[nodiscard]] AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    [[nodiscard]] bool IsInTransition(int layer) const;
    /// How far the running transition is, 0..1; 0 outside transitions.
    [[nodiscard]] float GetTransitionProgress(int layer) const;

    [[nodiscard]] int layerCount() const { return static_cast<int>(layers_.size()); }
    /// Index of the layer named `name`; -1 when there is none.
    [[nodiscard]] int GetLayerIndex(std::string_view name) const;
    [[nodiscard]] float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    /// The value a clip last wrote to a float property (`path`, `property`); 0 when none did.
    [[nodiscard]] float GetAnimatedFloat(std::string_view path, std::string_view property) const;

    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct ParameterValue {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct LayerRuntime {
        int state = -1;
        float time = 0.0f;  ///< normalised time of `state`
        bool fresh = true;  ///< not advanced since entered: an event at its start time fires
        int next = -1;
        float nextTime = 0.0f;
        bool nextFresh = true;
        float elapsed = 0.0f;
        float duration = 0.0f;
        float weight = 1.0f;
    };
    enum class Channel : std::uint8_t { Position, Rotation, Scale, Float };
    struct Binding {
        Ref<Transform> target;
        Channel channel = Channel::Float;
        glm::vec4 defaultValue{0.0f};
        std::string key;  ///< "path\nproperty", for float lookups
    };
    struct Motion {
        const AnimationClip* clip;
        float weight;
        float time;  ///< normalised time of the state playing it
    };

    void EnsureReady();
    void Reset();
    void BuildBindings();
    [[nodiscard]] const std::vector<int>& BindingsOf(const AnimationClip* clip) const;
    void StepLayer(int index, float deltaTime);
    void Advance(int layer, int state, float& time, bool& fresh, float deltaTime);
    [[nodiscard]] float StateRate(int layer, int state) const;
    [[nodiscard]] float StateLength(int layer, int state) const;
    /// Calls visit(clip, weight) for each clip the state plays (after overrides) with weight > 0.
    template <class Visit>
    void ForEachMotion(int layer, int state, float weight, Visit&& visit) const;
    [[nodiscard]] const AnimatorTransition* ReadyTransition(int layer, bool exitTimed, float& wait) const;
    [[nodiscard]] bool ConditionsHold(const AnimatorTransition& t) const;
    void StartTransition(int layer, int target, float duration, float offset);
    void FinishTransition(int layer);
    void ConsumeTriggers(const AnimatorTransition& t);
    void Enter(int layer, int state, float time);
    void Exit(int layer, int state, float time);
    [[nodiscard]] AnimatorStateInfo InfoFor(int layer, int state, float time) const;
    [[nodiscard]] int LayerWithState(std::int32_t hash, int layer) const;
    [[nodiscard]] const AnimatorState& StateAt(int layer, int state) const;
    void FireEvents(const AnimationClip& clip, float from, float to, bool fresh);
    void Pose();

    std::shared_ptr<AnimatorController> controller_;
    int boundRevision_ = -1;
    /// Grows whenever the runtime state is rebuilt, so a step that an event or behaviour
    /// interrupted by swapping the controller stops.
    int generation_ = 0;
    bool ready_ = false;
    const AnimatorController* readyFor_ = nullptr;  ///< the controller the runtime state was built for
    std::vector<ParameterValue> values_;
    std::vector<LayerRuntime> layers_;
    std::vector<Binding> bindings_;
    std::unordered_map<const AnimationClip*, std::vector<int>> clipBindings_;
    // Scratch for posing, kept to avoid allocating per step.
    std::vector<glm::vec4> pose_, layerSum_;
    std::vector<float> layerWeight_;
    std::vector<int> touched_;
    std::vector<Motion> motions_;
    std::vector<float> floats_;
};

/// Registers the animation types with the resources layer.
void RegisterAnimationTypes();

} // namespace engine
