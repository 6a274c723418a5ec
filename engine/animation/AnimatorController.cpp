/*
 * Visits the serialised fields of a controller and its parts, then turns the names in them into
 * hashes, enum values and indices. The VisitFields methods handle only the authored values;
 * OnEnable derives the rest from them, so it has to run after the fields are filled and before
 * FindParameter or FindState can give useful answers. Names that cannot be resolved end in a
 * LoadError. The lookups report a miss as -1 instead.
 */
#include "engine/animation/AnimatorController.h"

#include <algorithm>

#include "engine/math/Crc32.h"
#include "engine/resources/Fields.h"
#include "engine/resources/LoadError.h"

namespace engine {

void AnimatorParameter::VisitFields(FieldVisitor& v) {
    Field(v, "name", name);
    Field(v, "type", type);
    Field(v, "default", defaultValue);
}

void AnimatorCondition::VisitFields(FieldVisitor& v) {
    Field(v, "parameter", parameter);
    Field(v, "mode", mode);
    Field(v, "threshold", threshold);
}

void AnimatorTransition::VisitFields(FieldVisitor& v) {
    Field(v, "to", to);
    Field(v, "conditions", conditions);
    Field(v, "hasExitTime", hasExitTime);
    Field(v, "exitTime", exitTime);
    Field(v, "duration", duration);
    Field(v, "offset", offset);
    Field(v, "canTransitionToSelf", canTransitionToSelf);
}

void BlendMotion::VisitFields(FieldVisitor& v) {
    Field(v, "clip", clip);
    Field(v, "threshold", threshold);
}

// The type name is visited first because it decides which behaviour to make. A behaviour that
// already exists is kept, and its own fields share the visitor with "type". A slot with neither a
// behaviour nor a type name visits nothing more.
void BehaviourSlot::VisitFields(FieldVisitor& v) {
    Field(v, "type", type);
    if (!behaviour && !type.empty()) {
        behaviour = StateMachineBehaviour::Make(type);
        if (!behaviour) throw LoadError("unknown state behaviour type \"" + type + "\"");
    }
    if (behaviour) behaviour->VisitFields(v);
}

void AnimatorState::VisitFields(FieldVisitor& v) {
    Field(v, "name", name);
    Field(v, "clip", clip);
    Field(v, "blendParameter", blendParameter);
    Field(v, "blend", blend);
    Field(v, "speed", speed);
    Field(v, "speedParameter", speedParameter);
    Field(v, "transitions", transitions);
    Field(v, "behaviours", behaviours);
}

void AnimatorLayer::VisitFields(FieldVisitor& v) {
    Field(v, "name", name);
    Field(v, "weight", weight);
    Field(v, "defaultState", defaultState);
    Field(v, "states", states);
    Field(v, "anyStateTransitions", anyStateTransitions);
}

void AnimatorController::VisitFields(FieldVisitor& v) {
    DataAsset::VisitFields(v);
    Field(v, "parameters", parameters_);
    Field(v, "layers", layers_);
}

namespace {

// The match is exact and case-sensitive, so "Float" throws where "float" is accepted.
AnimatorParameterType ParseType(const std::string& type) {
    if (type == "float") return AnimatorParameterType::Float;
    if (type == "int") return AnimatorParameterType::Int;
    if (type == "bool") return AnimatorParameterType::Bool;
    if (type == "trigger") return AnimatorParameterType::Trigger;
    throw LoadError("unknown parameter type \"" + type + "\"");
}

ConditionMode ParseMode(const std::string& mode) {
    static const std::pair<const char*, ConditionMode> modes[] = {
        {"if", ConditionMode::If},         {"ifNot", ConditionMode::IfNot},   {"greater", ConditionMode::Greater},
        {"less", ConditionMode::Less},     {"equals", ConditionMode::Equals}, {"notEqual", ConditionMode::NotEqual}};
    for (const auto& [name, value] : modes)
        if (mode == name) return value;
    throw LoadError("unknown condition mode \"" + mode + "\"");
}

} // namespace

// Parameters come first because states and conditions look them up by id. Clearing the map lets
// this run again without keeping ids from an earlier pass.
void AnimatorController::OnEnable() {
    parameterById_.clear();
    for (std::size_t i = 0; i < parameters_.size(); ++i) {
        AnimatorParameter& p = parameters_[i];
        p.kind = ParseType(p.type);
        p.id = Crc32(p.name);
        // emplace keeps an existing entry, so when two parameters share an id, lookups find the
        // earlier one.
        parameterById_.emplace(p.id, static_cast<int>(i));
    }
    const std::string where = "controller " + name() + ": ";
    auto parameterIndex = [&](const std::string& parameter) {
        // An empty name means no parameter and gives -1; a name that is given but unknown throws.
        const int index = parameter.empty() ? -1 : FindParameter(Crc32(parameter));
        if (!parameter.empty() && index < 0) throw LoadError(where + "unknown parameter \"" + parameter + "\"");
        return index;
    };
    for (std::size_t l = 0; l < layers_.size(); ++l) {
        AnimatorLayer& layer = layers_[l];
        for (AnimatorState& state : layer.states) {
            state.shortNameHash = Crc32(state.name);
            // State "Run" in layer "Base" hashes "Base.Run" here, so it can be found by either
            // form.
            state.fullPathHash = Crc32(layer.name + "." + state.name);
            state.blendParameterIndex = parameterIndex(state.blendParameter);
            state.speedParameterIndex = parameterIndex(state.speedParameter);
            // Orders blend motions by rising threshold: 1, 0, 0.5 becomes 0, 0.5, 1. Equal
            // thresholds keep their authored order.
            std::stable_sort(state.blend.begin(), state.blend.end(),
                             [](const BlendMotion& a, const BlendMotion& b) { return a.threshold < b.threshold; });
        }
        auto link = [&](AnimatorTransition& transition) {
            // The search covers this layer only, so a transition cannot lead into a state of
            // another layer.
            transition.target = FindState(static_cast<int>(l), Crc32(transition.to));
            if (transition.target < 0) throw LoadError(where + "unknown state \"" + transition.to + "\"");
            for (AnimatorCondition& condition : transition.conditions) {
                condition.parameterIndex = parameterIndex(condition.parameter);
                // Blend and speed parameters may be left out, but a condition must name one.
                if (condition.parameterIndex < 0) throw LoadError(where + "a condition names no parameter");
                condition.test = ParseMode(condition.mode);
            }
        };
        // Linking needs its own pass: a transition may lead to a state further down the list,
        // whose hashes must be set before FindState can match it.
        for (AnimatorState& state : layer.states)
            for (AnimatorTransition& transition : state.transitions) link(transition);
        for (AnimatorTransition& transition : layer.anyStateTransitions) link(transition);
        // Without a default name the layer starts at index 0, its first state.
        layer.defaultIndex = layer.defaultState.empty() ? 0 : FindState(static_cast<int>(l), Crc32(layer.defaultState));
        if (layer.defaultIndex < 0) throw LoadError(where + "unknown default state \"" + layer.defaultState + "\"");
    }
}

int AnimatorController::FindParameter(std::int32_t id) const {
    auto it = parameterById_.find(id);
    return it == parameterById_.end() ? -1 : it->second;
}

// Accepts the hash of the short name or of the full path. The first match in list order wins, and
// a layer out of range gives -1.
int AnimatorController::FindState(int layer, std::int32_t hash) const {
    const auto& all = layers();
    if (layer < 0 || layer >= static_cast<int>(all.size())) return -1;
    const auto& states = all[static_cast<std::size_t>(layer)].states;
    for (std::size_t i = 0; i < states.size(); ++i) {
        const AnimatorState& s = states[i];
        if (s.shortNameHash == hash || s.fullPathHash == hash) return static_cast<int>(i);
    }
    return -1;
}

// Collects each clip once, in the order first met, skipping null ones: states playing A, B and A
// give A, B. The result holds raw pointers and keeps no clip alive.
std::vector<const AnimationClip*> AnimatorController::originalClips() const {
    std::vector<const AnimationClip*> clips;
    auto add = [&](const AnimationClip* clip) {
        if (clip && std::find(clips.begin(), clips.end(), clip) == clips.end()) clips.push_back(clip);
    };
    for (const AnimatorLayer& layer : layers())
        for (const AnimatorState& state : layer.states) {
            add(state.clip.get());
            for (const BlendMotion& motion : state.blend) add(motion.clip.get());
        }
    return clips;
}

} // namespace engine
