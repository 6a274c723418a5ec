#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/resources/Asset.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

/// A named controller parameter; `id` is Crc32(name). File: {"name", "type": "float" | "int" |
/// "bool" | "trigger", "default"}.
struct AnimatorParameter {
    std::string name;
    std::string type = "float";
    float defaultValue = 0.0f;
    // Linked:
    AnimatorParameterType kind = AnimatorParameterType::Float;
    std::int32_t id = 0;
    void VisitFields(FieldVisitor& v);
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

/// One test of a transition: "if" / "ifNot" (bool or trigger), "greater" / "less" (float or
/// int against `threshold`), "equals" / "notEqual" (int).
struct AnimatorCondition {
    std::string parameter;
    std::string mode = "if";
    float threshold = 0.0f;
    // Linked:
    int parameterIndex = -1;
    ConditionMode test = ConditionMode::If;
    void VisitFields(FieldVisitor& v);
};

/// A move from a state (or from any state) to `to`, taken when every condition holds and, with
/// `hasExitTime`, when the source's normalised time reaches `exitTime` (below 1: at that point
/// of every pass). Blends over `duration` seconds; the target starts at normalised `offset`.
/// Triggers among the conditions are consumed when the transition is taken.
struct AnimatorTransition {
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    float duration = 0.0f;
    float offset = 0.0f;
    /// Any-state transitions only: may restart the state that already plays.
    bool canTransitionToSelf = false;
    // Linked:
    int target = -1;
    void VisitFields(FieldVisitor& v);
};

/// One clip of a 1-D blend, weighted by how near the blend parameter is to its threshold.
struct BlendMotion {
    std::shared_ptr<AnimationClip> clip;
    float threshold = 0.0f;
    void VisitFields(FieldVisitor& v);
};

/// A behaviour on a state, as a file names it: {"type": "TrickState", ...its fields}.
struct BehaviourSlot {
    std::string type;
    std::shared_ptr<StateMachineBehaviour> behaviour;
    void VisitFields(FieldVisitor& v);
};

struct AnimatorState {
    std::string name;
    /// The state's clip, or none for a blend (or an empty state that poses nothing).
    std::shared_ptr<AnimationClip> clip;
    /// A 1-D blend: the float parameter and the clips along it.
    std::string blendParameter;
    std::vector<BlendMotion> blend;
    float speed = 1.0f;
    /// Optional float parameter that multiplies `speed`.
    std::string speedParameter;
    std::vector<AnimatorTransition> transitions;
    std::vector<BehaviourSlot> behaviours;
    // Linked:
    std::int32_t shortNameHash = 0;
    std::int32_t fullPathHash = 0;
    int blendParameterIndex = -1;
    int speedParameterIndex = -1;
    void VisitFields(FieldVisitor& v);
};

struct AnimatorLayer {
    std::string name = "Base Layer";
    /// Layers above the first override the layers below by this weight (the first is always 1).
    float weight = 1.0f;
    /// The state the layer starts in; the first state when empty.
    std::string defaultState;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyStateTransitions;
    // Linked:
    int defaultIndex = 0;
    void VisitFields(FieldVisitor& v);
};

/// A controller asset: parameters and layers of states with transitions (file format in
/// engine/animation/README.md). Shared by every animator that uses it; animators keep their own
/// parameter values and state. Read-only once loaded.
class AnimatorController : public DataAsset {
public:
    void VisitFields(FieldVisitor& v) override;
    /// Links names to indices and hashes; throws LoadError naming an unknown parameter, state
    /// or behaviour type. Called after loading (and by code that fills a controller by hand).
    void OnEnable() override;

    [[nodiscard]] virtual const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    [[nodiscard]] virtual const std::vector<AnimatorLayer>& layers() const { return layers_; }
    /// Index of the parameter with id `id` (Crc32 of its name); -1 when there is none.
    [[nodiscard]] virtual int FindParameter(std::int32_t id) const;
    /// Index of the state in `layer` whose name or full path hashes to `hash`; -1 when none.
    [[nodiscard]] int FindState(int layer, std::int32_t hash) const;
    /// The clip an animator plays for `original` (an override controller may replace it).
    [[nodiscard]] virtual const AnimationClip* Resolve(const AnimationClip* original) const { return original; }
    /// Every distinct clip the states name, in state order (before overrides).
    [[nodiscard]] std::vector<const AnimationClip*> originalClips() const;
    /// Grows when the clips that `Resolve` returns change, so animators rebind.
    [[nodiscard]] virtual int revision() const { return 0; }

private:
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorLayer> layers_;
    std::unordered_map<std::int32_t, int> parameterById_;
};

} // namespace engine
