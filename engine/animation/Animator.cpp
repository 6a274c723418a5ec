/*
 * Plays an animator controller's states on a hierarchy of objects. `Update` steps the layers
 * through time and transitions, firing clip events and state behaviours, then `Pose` blends the
 * active clips and writes the result through bindings, which tie a curve's path and property to a
 * target. State times are normalised: 1 is one pass, and they keep growing as clips loop. Events
 * and behaviours may call back into the animator, so `generation_` rises whenever the runtime is
 * rebuilt, and the stepping code compares it after such calls before it touches `layers_` again.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/animation/AnimatorStepper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/Fields.h"

namespace engine {

namespace {

// More segments than this in one layer step means transitions feed each other without time
// passing (zero-length states and transitions in a loop); the rest of the step is dropped.
constexpr int kMaxSegments = 32;

// Poses are kept as x, y, z, w so that all channels share one vector type; the `glm::quat`
// constructor used in `Pose` takes w first.
glm::vec4 FromQuat(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }

} // namespace

// Copies the settings and shares the controller, but not parameters, layer states or bindings:
// those belong to the original's own objects, and the copy builds its own in `EnsureReady`.
Animator::Animator(const Animator& other)
    : Serializable<Animator>(other), speed(other.speed), updateMode(other.updateMode), controller_(other.controller_) {}

void Animator::VisitFields(FieldVisitor& v) {
    Field(v, "controller", controller_);
    Field(v, "speed", speed);
    Field(v, "updateMode", updateMode);
}

void Animator::OnEnable() {
    // The first enable enters the default states here, before any step. A later enable finds the
    // runtime ready and goes on from the state and parameters it had.
    EnsureReady();
    AnimatorStepper::Add(*this);
}

void Animator::OnDisable() { AnimatorStepper::Remove(*this); }

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    controller_ = std::move(controller);
    // Forces a full restart even when the same controller is set again.
    ready_ = false;
    EnsureReady();
}

void Animator::Rebind() {
    // Looks the curves' paths up again without touching states or parameters. Needed after objects
    // below this one are added, renamed or replaced, since paths are resolved only while binding.
    if (controller_) BuildBindings();
}

void Animator::EnsureReady() {
    // Comparing the pointer also catches a controller that was written straight into the field by
    // `VisitFields`. A changed revision of the same controller needs new bindings only, so
    // playback continues.
    if (!ready_ || readyFor_ != controller_.get()) Reset();
    if (controller_ && boundRevision_ != controller_->revision()) BuildBindings();
}

void Animator::Reset() {
    ready_ = true;
    readyFor_ = controller_.get();
    // Raised before anything is cleared, so a step that is under way further up the call stack
    // sees that its layers are gone.
    ++generation_;
    values_.clear();
    layers_.clear();
    if (!controller_) {
        BuildBindings();  // binds nothing
        return;
    }
    for (const AnimatorParameter& p : controller_->parameters()) {
        ParameterValue value;
        // The default is stored in every form, as conditions and getters read different members:
        // 2.7 becomes 2.7 as float and 2 as integer. A trigger starts unset whatever its default.
        value.f = p.defaultValue;
        value.i = static_cast<int>(p.defaultValue);
        value.b = p.defaultValue != 0.0f && p.kind == AnimatorParameterType::Bool;
        values_.push_back(value);
    }
    const auto& layers = controller_->layers();
    layers_.resize(layers.size());
    for (std::size_t l = 0; l < layers.size(); ++l) {
        // The first layer is the base and gets full weight whatever the controller says. State -1
        // marks a layer without states, which stepping and posing skip.
        layers_[l].weight = l == 0 ? 1.0f : layers[l].weight;
        layers_[l].state = layers[l].states.empty() ? -1 : layers[l].defaultIndex;
    }
    BuildBindings();
    // Values, layers and bindings are complete by now, since `Enter` reads them and behaviours may
    // use the animator. If one of them sets another controller, the nested reset has entered its
    // own states and this loop must stop.
    const int generation = generation_;
    for (std::size_t l = 0; l < layers_.size() && generation == generation_; ++l)
        if (layers_[l].state >= 0) Enter(static_cast<int>(l), layers_[l].state, 0.0f);
}

// --- Bindings ----------------------------------------------------------------------------------

void Animator::BuildBindings() {
    // Keep the rest values of objects bound before, so rebinding after a clip override does not
    // take the animated pose of the moment as the new rest pose.
    std::unordered_map<std::string, Binding> previous;
    for (Binding& binding : bindings_) previous.emplace(binding.key, std::move(binding));
    bindings_.clear();
    clipBindings_.clear();
    boundRevision_ = controller_ ? controller_->revision() : -1;
    if (!controller_) return;
    std::unordered_map<std::string, int> byKey;
    // Bindings are made for the clips that really play, after overrides. Two originals that
    // resolve to the same clip share one entry.
    for (const AnimationClip* original : controller_->originalClips()) {
        const AnimationClip* clip = controller_->Resolve(original);
        if (!clip || clipBindings_.contains(clip)) continue;
        // Gets one entry per curve, in the curves' order, including -1 for a missing object;
        // `Pose` pairs the two lists by position, so no curve may be skipped without an entry.
        std::vector<int>& indices = clipBindings_[clip];
        for (const ClipCurve& curve : clip->curves) {
            // Curves of different clips with the same path and property share one binding, which
            // is what lets `Pose` blend them. The line break keeps path and property apart in the
            // key.
            std::string key = curve.path + '\n' + curve.property;
            auto found = byKey.find(key);
            if (found != byKey.end()) {
                indices.push_back(found->second);
                continue;
            }
            // An empty path means the animator's own object.
            Transform* target = curve.path.empty() ? &transform() : transform().Find(curve.path);
            if (!target) {
                indices.push_back(-1);  // the object is missing: the curve poses nothing
                continue;
            }
            Binding binding;
            binding.target = target;
            // The kept rest value counts only for the very same object; a new object at the old
            // path supplies its own current value as rest.
            if (auto kept = previous.find(key); kept != previous.end() && kept->second.target.get() == target) {
                binding = kept->second;
            } else if (curve.property == "localPosition") {
                binding.channel = Channel::Position;
                binding.defaultValue = glm::vec4(target->localPosition(), 0.0f);
            } else if (curve.property == "localRotation") {
                binding.channel = Channel::Rotation;
                binding.defaultValue = FromQuat(target->localRotation());
            } else if (curve.property == "localScale") {
                binding.channel = Channel::Scale;
                binding.defaultValue = glm::vec4(target->localScale(), 0.0f);
            }
            binding.key = std::move(key);
            const int index = static_cast<int>(bindings_.size());
            bindings_.push_back(std::move(binding));
            // `key` has been moved into the binding, so it is read back from there.
            byKey.emplace(bindings_.back().key, index);
            indices.push_back(index);
        }
    }
    // One slot per binding. `layerWeight_` has to start at 0, because `Pose` takes 0 to mean "not
    // touched in this layer yet".
    const std::size_t n = bindings_.size();
    pose_.assign(n, glm::vec4(0.0f));
    layerSum_.assign(n, glm::vec4(0.0f));
    layerWeight_.assign(n, 0.0f);
    floats_.assign(n, 0.0f);
    touched_.reserve(n);
}

const std::vector<int>& Animator::BindingsOf(const AnimationClip* clip) const {
    static const std::vector<int> none;
    auto it = clipBindings_.find(clip);
    return it == clipBindings_.end() ? none : it->second;
}

// --- Parameters --------------------------------------------------------------------------------

namespace {
template <class Values, class Controller>
auto* ParameterSlot(Values& values, const Controller& controller, std::int32_t id) {
    // `values_` runs parallel to the controller's parameters. The size check covers a controller
    // whose values have not been set up yet, which the const getters can meet.
    const int index = controller ? controller->FindParameter(id) : -1;
    return index < 0 || index >= static_cast<int>(values.size()) ? nullptr : &values[static_cast<std::size_t>(index)];
}

/// The `member` of parameter `id`; the type's zero for a parameter the controller lacks.
template <class Values, class Controller, class Value, class T>
T ReadParameter(const Values& values, const Controller& controller, std::int32_t id, T Value::*member) {
    const auto* slot = ParameterSlot(values, controller, id);
    return slot ? slot->*member : T{};
}

/// Sets the `member` of parameter `id`; nothing for a parameter the controller lacks.
template <class Values, class Controller, class Value, class T>
void WriteParameter(Values& values, const Controller& controller, std::int32_t id, T Value::*member, T value) {
    if (auto* slot = ParameterSlot(values, controller, id)) slot->*member = value;
}
} // namespace

void Animator::SetFloat(std::int32_t id, float value) {
    // Prepared first, as a later `Reset` would replace the written value with the default.
    EnsureReady();
    WriteParameter(values_, controller_, id, &ParameterValue::f, value);
}
// Getters do not prepare the runtime: before it is ready they answer 0 or false, not the
// controller's default.
float Animator::GetFloat(std::int32_t id) const { return ReadParameter(values_, controller_, id, &ParameterValue::f); }
void Animator::SetInteger(std::int32_t id, int value) {
    EnsureReady();
    WriteParameter(values_, controller_, id, &ParameterValue::i, value);
}
int Animator::GetInteger(std::int32_t id) const { return ReadParameter(values_, controller_, id, &ParameterValue::i); }
void Animator::SetBool(std::int32_t id, bool value) {
    EnsureReady();
    WriteParameter(values_, controller_, id, &ParameterValue::b, value);
}
bool Animator::GetBool(std::int32_t id) const { return ReadParameter(values_, controller_, id, &ParameterValue::b); }
// A trigger is a bool that a transition clears when it uses it; until then, or until
// `ResetTrigger`, it stays set across frames.
void Animator::SetTrigger(std::int32_t id) { SetBool(id, true); }
void Animator::ResetTrigger(std::int32_t id) { SetBool(id, false); }
bool Animator::HasParameter(std::int32_t id) const { return controller_ && controller_->FindParameter(id) >= 0; }

// --- Stepping ----------------------------------------------------------------------------------

void Animator::Update(float deltaTime) {
    EnsureReady();
    if (!controller_) return;
    // Events and behaviours may swap the controller; the one being stepped stays alive until
    // the step notices (through the generation) and stops.
    const std::shared_ptr<AnimatorController> stepping = controller_;
    const int generation = generation_;
    // Time does not run backwards; a negative delta counts as 0 but still lets transitions be
    // tested and the pose be written.
    const float dt = std::max(0.0f, deltaTime);
    // All layers are stepped before any behaviour gets its update, and the pose is written after
    // both, so what they change still shows in this frame.
    for (int l = 0; l < layerCount() && generation == generation_; ++l) StepLayer(l, dt);
    if (generation != generation_) return;
    for (int l = 0; l < layerCount() && generation == generation_; ++l) {
        const LayerRuntime& layer = layers_[static_cast<std::size_t>(l)];
        // Copied before the behaviours run, since one of them may start another state or rebuild
        // the layers.
        const int state = layer.state, next = layer.next;
        if (state >= 0) {
            const AnimatorStateInfo info = InfoFor(l, state, layer.time);
            for (const BehaviourSlot& slot : StateAt(l, state).behaviours)
                if (slot.behaviour) slot.behaviour->OnStateUpdate(*this, info, l);
        }
        if (next >= 0 && generation == generation_) {
            const AnimatorStateInfo info = InfoFor(l, next, layer.nextTime);
            for (const BehaviourSlot& slot : StateAt(l, next).behaviours)
                if (slot.behaviour) slot.behaviour->OnStateUpdate(*this, info, l);
        }
    }
    if (generation != generation_) return;
    Pose();
    // The post-animation call: components on this object may now adjust the pose.
    GameObject& self = gameObject();
    // The count is read again on every pass, because a component may add or remove others from its
    // callback.
    for (std::size_t c = 0; c < self.componentCount() && generation == generation_; ++c)
        self.GetComponentAt(c)->OnAnimatorMove();
}

void Animator::StepLayer(int index, float deltaTime) {
    const int generation = generation_;
    float remaining = deltaTime;
    // Each segment runs up to the next change of state and leaves the rest of the time to the one
    // after it. A 0.2 s step can so play 0.1 s of a state, start a transition and spend the other
    // 0.1 s blending.
    for (int segment = 0; segment < kMaxSegments && generation == generation_; ++segment) {
        LayerRuntime& layer = layers_[static_cast<std::size_t>(index)];
        if (layer.state < 0) return;
        if (layer.next < 0) {
            float wait = 0.0f;
            // Transitions without an exit time come first and use no time. Further transitions are
            // tested once the blend is over, as the branch is entered only when no next state is
            // pending.
            if (const AnimatorTransition* t = ReadyTransition(index, false, wait)) {
                ConsumeTriggers(*t);
                StartTransition(index, t->target, t->duration, t->offset);
                continue;
            }
            const AnimatorTransition* timed = ReadyTransition(index, true, wait);
            // With a 1 s state at 0.7, exit time 0.8 and 0.2 s remaining, the wait is 0.1 s. The
            // state is advanced to exactly that point first, so its events up to there still fire.
            if (timed && wait <= remaining) {
                const int from = layer.state;
                Advance(index, from, layer.time, layer.fresh, wait);
                if (generation != generation_) return;
                remaining -= wait;
                if (layer.state != from || layer.next >= 0) continue;  // an event played another state
                ConsumeTriggers(*timed);
                StartTransition(index, timed->target, timed->duration, timed->offset);
                continue;
            }
            Advance(index, layer.state, layer.time, layer.fresh, remaining);
            return;
        }
        // Stops at the end of the blend if that comes first. Both states move by the same number
        // of seconds, though their normalised times may move at different rates.
        const float step = std::min(remaining, std::max(0.0f, layer.duration - layer.elapsed));
        const int state = layer.state, next = layer.next;
        Advance(index, state, layer.time, layer.fresh, step);
        if (generation != generation_) return;
        // Fetched again after each call that can fire events, as these may have changed the layer.
        LayerRuntime& again = layers_[static_cast<std::size_t>(index)];
        if (again.next != next) continue;  // an event changed the layer
        Advance(index, next, again.nextTime, again.nextFresh, step);
        if (generation != generation_) return;
        LayerRuntime& after = layers_[static_cast<std::size_t>(index)];
        if (after.next != next) continue;
        after.elapsed += step;
        remaining -= step;
        // An unfinished blend has used up the step. Otherwise the new state takes over and plays
        // whatever time is left.
        if (after.elapsed < after.duration) return;
        FinishTransition(index);
    }
}

float Animator::StateLength(int layer, int state) const {
    // The mean of the playing clips by blend weight: 0.75 of a 1 s clip and 0.25 of a 2 s clip
    // make 1.25 s. A state without clips counts as 1 s, so its time still advances and exit times
    // can be reached.
    float length = 0.0f;
    ForEachMotion(layer, state, 1.0f, [&](const AnimationClip& clip, float weight) { length += weight * clip.duration(); });
    return length > 0.0f ? length : 1.0f;
}

float Animator::StateRate(int layer, int state) const {
    const AnimatorState& s = StateAt(layer, state);
    // Normalised time per second: animator speed 2, state speed 0.5 and a length of 2 s give 0.5.
    // A negative product stops the state instead of playing it backwards.
    float rate = std::max(0.0f, speed) * s.speed;
    if (s.speedParameterIndex >= 0) rate *= values_[static_cast<std::size_t>(s.speedParameterIndex)].f;
    return std::max(0.0f, rate) / StateLength(layer, state);
}

template <class Visit>
void Animator::ForEachMotion(int layer, int state, float weight, Visit&& visit) const {
    // Visits the clips that make up a state with their shares of `weight`, after overrides, so a
    // visited pointer is also a key of `clipBindings_`. A state's single clip takes precedence
    // over its blend list, and clips with no share are left out.
    const AnimatorState& s = StateAt(layer, state);
    if (weight <= 0.0f) return;
    auto add = [&](const std::shared_ptr<AnimationClip>& original, float w) {
        if (w <= 0.0f || !original) return;
        if (const AnimationClip* clip = controller_->Resolve(original.get())) visit(*clip, weight * w);
    };
    if (s.clip) return add(s.clip, 1.0f);
    if (s.blend.empty()) return;
    const float v = s.blendParameterIndex >= 0 ? values_[static_cast<std::size_t>(s.blendParameterIndex)].f : 0.0f;
    // Outside the range of thresholds the nearest end plays alone. The search below needs the
    // thresholds in ascending order.
    if (v <= s.blend.front().threshold) return add(s.blend.front().clip, 1.0f);
    if (v >= s.blend.back().threshold) return add(s.blend.back().clip, 1.0f);
    for (std::size_t i = 0; i + 1 < s.blend.size(); ++i) {
        const float a = s.blend[i].threshold, b = s.blend[i + 1].threshold;
        if (v >= a && v < b) {
            // With thresholds 0, 1 and 3, a value of 1.5 lies a quarter of the way from 1 to 3:
            // the second clip gets 0.75, the third 0.25.
            const float t = b > a ? (v - a) / (b - a) : 0.0f;
            add(s.blend[i].clip, 1.0f - t);
            add(s.blend[i + 1].clip, t);
            return;
        }
    }
}

void Animator::Advance(int layer, int state, float& time, bool& fresh, float deltaTime) {
    const float from = time;
    const float to = from + StateRate(layer, state) * deltaTime;
    const bool wasFresh = fresh;
    // `time` and `fresh` refer into `layers_`, so they are written before an event can rebuild it
    // or play another state.
    time = to;
    fresh = false;
    const int generation = generation_;
    ForEachMotion(layer, state, 1.0f, [&](const AnimationClip& clip, float) {
        if (generation == generation_ && !clip.events.empty()) FireEvents(clip, from, to, wasFresh);
    });
}

void Animator::FireEvents(const AnimationClip& clip, float from, float to, bool fresh) {
    // Events sit at normalised points T of the clip; a looping clip passes T + k for every
    // whole k, a clip that holds only T itself. The interval is (from, to], or [from, to] for
    // the first advance of a state, so an event at the very start fires once.
    const float length = clip.duration();
    const int generation = generation_;
    // From 0.9 to 2.1 in a loop, k runs from -1 to 2; an event at 0.5 gives -0.5, 0.5, 1.5 and
    // 2.5, and only 1.5 lies in the interval. In a clip that holds, k stays 0, so time growing
    // past 1 does not repeat its events.
    const long first = clip.loop ? static_cast<long>(std::floor(from)) - 1 : 0;
    const long last = clip.loop ? static_cast<long>(std::floor(to)) : 0;
    for (long k = first; k <= last; ++k) {
        // The events are sorted by time, so within one pass they fire in playing order.
        for (const AnimationEvent& event : clip.events) {
            const float at = event.time / length + static_cast<float>(k);
            const bool after = fresh ? at >= from : at > from;
            if (!after || at > to || at < 0.0f) continue;
            gameObject().SendMessage(event.functionName, event.stringParameter);
            if (generation != generation_) return;
        }
    }
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    // All conditions must hold; a transition without conditions is ready at once.
    for (const AnimatorCondition& c : t.conditions) {
        const ParameterValue& value = values_[static_cast<std::size_t>(c.parameterIndex)];
        const AnimatorParameterType kind =
            controller_->parameters()[static_cast<std::size_t>(c.parameterIndex)].kind;
        // An integer is compared as a number for greater and less, both strict. The equality tests
        // read the integer member and drop the threshold's fraction.
        const float number = kind == AnimatorParameterType::Int ? static_cast<float>(value.i) : value.f;
        bool holds = false;
        switch (c.test) {
        case ConditionMode::If: holds = value.b; break;
        case ConditionMode::IfNot: holds = !value.b; break;
        case ConditionMode::Greater: holds = number > c.threshold; break;
        case ConditionMode::Less: holds = number < c.threshold; break;
        case ConditionMode::Equals: holds = value.i == static_cast<int>(c.threshold); break;
        case ConditionMode::NotEqual: holds = value.i != static_cast<int>(c.threshold); break;
        }
        if (!holds) return false;
    }
    return true;
}

const AnimatorTransition* Animator::ReadyTransition(int layer, bool exitTimed, float& wait) const {
    const LayerRuntime& runtime = layers_[static_cast<std::size_t>(layer)];
    const AnimatorLayer& definition = controller_->layers()[static_cast<std::size_t>(layer)];
    // Without exit times the first ready transition wins; with them the shortest wait does, and
    // the earlier one on a tie. Transitions from any state are considered before the state's own,
    // so they win in both cases.
    const AnimatorTransition* best = nullptr;
    float bestWait = std::numeric_limits<float>::infinity();
    const float rate = StateRate(layer, runtime.state);
    auto consider = [&](const AnimatorTransition& t, bool anyState) {
        if (t.hasExitTime != exitTimed || !ConditionsHold(t)) return;
        // Without this, a condition that stays true would restart the current state again and
        // again.
        if (anyState && t.target == runtime.state && !t.canTransitionToSelf) return;
        if (!exitTimed) {
            if (!best) best = &t;
            return;
        }
        // The next point at which the state's normalised time reaches the exit time.
        float at = t.exitTime;
        // Below 1 the exit time comes round in every pass: at time 2.9, exit time 0.75 was passed
        // at 2.75, so the next is 3.75. From 1 on it is a single point, and once passed the
        // transition is no longer offered. A state that has just begun may leave at the very point
        // it starts from.
        if (t.exitTime < 1.0f) {
            at = std::floor(runtime.time) + t.exitTime;
            if (at <= runtime.time && !(runtime.fresh && at == runtime.time)) at += 1.0f;
        } else if (at < runtime.time || (at == runtime.time && !runtime.fresh)) {
            return;
        }
        // A state that stands still will not reach a later point; the test also avoids a division
        // by zero.
        if (rate <= 0.0f && at > runtime.time) return;
        const float w = at > runtime.time ? (at - runtime.time) / rate : 0.0f;
        if (w < bestWait) {
            bestWait = w;
            best = &t;
        }
    };
    for (const AnimatorTransition& t : definition.anyStateTransitions) consider(t, true);
    for (const AnimatorTransition& t : definition.states[static_cast<std::size_t>(runtime.state)].transitions)
        consider(t, false);
    wait = best && exitTimed ? bestWait : 0.0f;
    return best;
}

void Animator::ConsumeTriggers(const AnimatorTransition& t) {
    // Called before the transition starts, so a trigger that a behaviour sets while the state is
    // entered survives. Layers are stepped in order and share the parameters: a trigger used by
    // one layer is gone for those after it.
    for (const AnimatorCondition& c : t.conditions)
        if (controller_->parameters()[static_cast<std::size_t>(c.parameterIndex)].kind == AnimatorParameterType::Trigger)
            values_[static_cast<std::size_t>(c.parameterIndex)].b = false;
}

void Animator::StartTransition(int layer, int target, float duration, float offset) {
    LayerRuntime& runtime = layers_[static_cast<std::size_t>(layer)];
    runtime.next = target;
    runtime.nextTime = offset;
    // Makes the first advance include an event that sits exactly at the offset.
    runtime.nextFresh = true;
    runtime.elapsed = 0.0f;
    runtime.duration = std::max(0.0f, duration);
    const int generation = generation_;
    // The target's enter call comes at the start of the blend, the old state's exit call at its
    // end.
    Enter(layer, target, offset);
    if (generation != generation_) return;
    LayerRuntime& after = layers_[static_cast<std::size_t>(layer)];
    // A behaviour may have sent the layer elsewhere during `Enter`; only the transition begun here
    // may be finished here.
    if (after.next == target && after.duration <= 0.0f) FinishTransition(layer);
}

void Animator::FinishTransition(int layer) {
    LayerRuntime& runtime = layers_[static_cast<std::size_t>(layer)];
    // Expects a pending next state. The old state is saved and the layer fully switched before
    // `Exit`, so behaviours see the transition as finished.
    const int previous = runtime.state;
    const float previousTime = runtime.time;
    runtime.state = runtime.next;
    runtime.time = runtime.nextTime;
    runtime.fresh = runtime.nextFresh;
    runtime.next = -1;
    runtime.elapsed = runtime.duration = 0.0f;
    if (previous >= 0) Exit(layer, previous, previousTime);
}

void Animator::Enter(int layer, int state, float time) {
    const AnimatorStateInfo info = InfoFor(layer, state, time);
    for (const BehaviourSlot& slot : StateAt(layer, state).behaviours)
        if (slot.behaviour) slot.behaviour->OnStateEnter(*this, info, layer);
}

void Animator::Exit(int layer, int state, float time) {
    const AnimatorStateInfo info = InfoFor(layer, state, time);
    for (const BehaviourSlot& slot : StateAt(layer, state).behaviours)
        if (slot.behaviour) slot.behaviour->OnStateExit(*this, info, layer);
}

// --- States ------------------------------------------------------------------------------------

const AnimatorState& Animator::StateAt(int layer, int state) const {
    return controller_->layers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
}

AnimatorStateInfo Animator::InfoFor(int layer, int state, float time) const {
    AnimatorStateInfo info;
    // No state, such as the next one outside a transition, gives the default info.
    if (state < 0) return info;
    const AnimatorState& s = StateAt(layer, state);
    info.shortNameHash = s.shortNameHash;
    info.fullPathHash = s.fullPathHash;
    info.normalizedTime = time;
    info.length = StateLength(layer, state);
    // Leaves out the animator's own `speed`, which only the actual rate includes.
    info.speed = s.speed * (s.speedParameterIndex >= 0 ? values_[static_cast<std::size_t>(s.speedParameterIndex)].f : 1.0f);
    ForEachMotion(layer, state, 1.0f, [&](const AnimationClip& clip, float) { info.loop = info.loop || clip.loop; });
    return info;
}

int Animator::LayerWithState(std::int32_t hash, int layer) const {
    if (!controller_) return -1;
    // A given layer is checked alone; a negative one means the first layer that has the state.
    if (layer >= 0) return layer < layerCount() && controller_->FindState(layer, hash) >= 0 ? layer : -1;
    for (int l = 0; l < layerCount(); ++l)
        if (controller_->FindState(l, hash) >= 0) return l;
    return -1;
}

bool Animator::Play(std::int32_t stateHash, int layer, float normalizedTime) {
    EnsureReady();
    const int l = LayerWithState(stateHash, layer);
    if (l < 0) return false;
    const int target = controller_->FindState(l, stateHash);
    LayerRuntime& runtime = layers_[static_cast<std::size_t>(l)];
    // Negative infinity stands for "no time given": a state already playing goes on undisturbed,
    // another one starts at 0.
    const bool keep = std::isinf(normalizedTime) && normalizedTime < 0.0f;
    // Playing the current state again moves its time without exit or enter calls. If it is in a
    // transition it takes the full path below, which also drops the pending state.
    if (runtime.state == target && runtime.next < 0) {
        if (!keep) {
            runtime.time = normalizedTime;
            runtime.fresh = true;
        }
        return true;
    }
    const int generation = generation_;
    const int previous = runtime.state, pending = runtime.next;
    const float previousTime = runtime.time, pendingTime = runtime.nextTime;
    const float start = keep ? 0.0f : normalizedTime;
    // The layer is switched before the calls, with the old states kept in locals. Pending and
    // previous state both get their exit, since both were entered; the enter call is left out if a
    // behaviour has meanwhile moved the layer on.
    runtime.state = target;
    runtime.time = start;
    runtime.fresh = true;
    runtime.next = -1;
    runtime.elapsed = runtime.duration = 0.0f;
    if (pending >= 0) Exit(l, pending, pendingTime);
    if (previous >= 0 && generation == generation_) Exit(l, previous, previousTime);
    if (generation == generation_ && layers_[static_cast<std::size_t>(l)].state == target) Enter(l, target, start);
    return true;
}

bool Animator::CrossFade(std::int32_t stateHash, float durationSeconds, int layer, float normalizedTimeOffset) {
    EnsureReady();
    const int l = LayerWithState(stateHash, layer);
    if (l < 0) return false;
    const int target = controller_->FindState(l, stateHash);
    // Only two states can blend at once, so a running transition is completed on the spot and the
    // new one starts from its target. Unlike `Play`, fading to the current state blends it with a
    // fresh run of itself.
    if (layers_[static_cast<std::size_t>(l)].next >= 0) FinishTransition(l);
    StartTransition(l, target, durationSeconds, normalizedTimeOffset);
    return true;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    const LayerRuntime& runtime = layers_[static_cast<std::size_t>(layer)];
    return InfoFor(layer, runtime.state, runtime.time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    const LayerRuntime& runtime = layers_[static_cast<std::size_t>(layer)];
    return InfoFor(layer, runtime.next, runtime.nextTime);
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && layers_[static_cast<std::size_t>(layer)].next >= 0;
}

float Animator::GetTransitionProgress(int layer) const {
    if (!IsInTransition(layer)) return 0.0f;
    const LayerRuntime& runtime = layers_[static_cast<std::size_t>(layer)];
    // A behaviour can ask during `Enter`, when a transition of zero duration is still pending; it
    // counts as complete.
    return runtime.duration > 0.0f ? std::min(1.0f, runtime.elapsed / runtime.duration) : 1.0f;
}

int Animator::GetLayerIndex(std::string_view name) const {
    if (!controller_) return -1;
    const auto& layers = controller_->layers();
    for (std::size_t l = 0; l < layers.size(); ++l)
        if (layers[l].name == name) return static_cast<int>(l);
    return -1;
}

float Animator::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < layerCount() ? layers_[static_cast<std::size_t>(layer)].weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    // The first layer always counts fully, as the base the others override.
    if (layer > 0 && layer < layerCount()) layers_[static_cast<std::size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

float Animator::GetAnimatedFloat(std::string_view path, std::string_view property) const {
    // Built the same way as in `BuildBindings`. The value is the one from the last `Pose`, and 0
    // if no clip animates that property or none has been posed since binding.
    std::string key(path);
    key += '\n';
    key += property;
    for (std::size_t b = 0; b < bindings_.size(); ++b)
        if (bindings_[b].channel == Channel::Float && bindings_[b].key == key) return floats_[b];
    return 0.0f;
}

// --- Posing ------------------------------------------------------------------------------------

void Animator::Pose() {
    const std::size_t n = bindings_.size();
    if (n == 0) return;
    // Starting from the rest pose lets a property that no playing clip animates return to rest
    // instead of keeping its last value.
    for (std::size_t b = 0; b < n; ++b) pose_[b] = bindings_[b].defaultValue;
    for (int l = 0; l < layerCount(); ++l) {
        const LayerRuntime& runtime = layers_[static_cast<std::size_t>(l)];
        const float layerWeight = l == 0 ? 1.0f : runtime.weight;
        if (layerWeight <= 0.0f || runtime.state < 0) continue;
        const float blend = GetTransitionProgress(l);
        motions_.clear();
        auto collect = [this](float time) {
            return [this, time](const AnimationClip& clip, float weight) { motions_.push_back({&clip, weight, time}); };
        };
        // The two states' shares add up to 1: at a quarter of a transition the old clips count
        // 0.75 and the new ones 0.25.
        ForEachMotion(l, runtime.state, runtime.next >= 0 ? 1.0f - blend : 1.0f, collect(runtime.time));
        if (runtime.next >= 0) ForEachMotion(l, runtime.next, blend, collect(runtime.nextTime));
        touched_.clear();
        for (const Motion& m : motions_) {
            const AnimationClip& clip = *m.clip;
            const float length = clip.duration();
            // A loop wraps, so 2.25 reads the clip at a quarter of its length; a clip that holds
            // stays on its last pose past 1.
            const float seconds =
                clip.loop ? (m.time - std::floor(m.time)) * length : std::clamp(m.time, 0.0f, 1.0f) * length;
            const std::vector<int>& indices = BindingsOf(&clip);
            for (std::size_t c = 0; c < indices.size() && c < clip.curves.size(); ++c) {
                const int b = indices[c];
                if (b < 0) continue;
                const auto bi = static_cast<std::size_t>(b);
                glm::vec4 value = clip.curves[c].Evaluate(seconds);
                // The first contribution to this binding in this layer: record it and clear the
                // sum left by earlier use.
                if (layerWeight_[bi] == 0.0f) {
                    touched_.push_back(b);
                    layerSum_[bi] = glm::vec4(0.0f);
                }
                if (bindings_[bi].channel == Channel::Rotation) {
                    const glm::vec4 reference = layerWeight_[bi] > 0.0f ? layerSum_[bi] : pose_[bi];
                    // q and -q are the same rotation, but adding opposite signs would cancel out,
                    // so the value is turned to the side of the sum so far, or of the pose below
                    // for the first one.
                    if (glm::dot(value, reference) < 0.0f) value = -value;
                }
                layerSum_[bi] += value * m.weight;
                layerWeight_[bi] += m.weight;
            }
        }
        for (const int b : touched_) {
            const auto bi = static_cast<std::size_t>(b);
            glm::vec4 value = layerSum_[bi];
            const float covered = layerWeight_[bi];
            // Back to 0 for the next layer and frame, which rely on it as the "not touched" mark.
            layerWeight_[bi] = 0.0f;
            const bool rotation = bindings_[bi].channel == Channel::Rotation;
            // If only the new state animates a binding, a quarter into the transition it covers
            // 0.25, and the rest value fills the other 0.75. More than 1 arises when a clip has
            // two curves for the same binding; the division turns their sum into a mean.
            if (covered < 1.0f) {
                // Motions that do not animate this binding hold it at its default.
                glm::vec4 rest = bindings_[bi].defaultValue;
                if (rotation && glm::dot(rest, value) < 0.0f) rest = -rest;
                value += rest * (1.0f - covered);
            } else if (covered > 1.0f) {
                value /= covered;
            }
            if (layerWeight >= 1.0f) {
                pose_[bi] = value;
            } else {
                // A partial layer moves the pose below it by its weight: from 2 towards 4 at
                // weight 0.5 gives 3.
                glm::vec4 below = pose_[bi];
                if (rotation && glm::dot(below, value) < 0.0f) below = -below;
                pose_[bi] = below + (value - below) * layerWeight;
            }
        }
    }
    for (std::size_t b = 0; b < n; ++b) {
        const glm::vec4& v = pose_[b];
        // Float properties have no transform to write to; they are stored for `GetAnimatedFloat`.
        if (bindings_[b].channel == Channel::Float) {
            floats_[b] = v.x;
            continue;
        }
        Transform* target = bindings_[b].target.get();
        if (!target) continue;  // destroyed since binding
        switch (bindings_[b].channel) {
        case Channel::Position: target->SetLocalPosition(glm::vec3(v)); break;
        case Channel::Rotation: target->SetLocalRotation(glm::quat(v.w, v.x, v.y, v.z)); break;
        case Channel::Scale: target->SetLocalScale(glm::vec3(v)); break;
        case Channel::Float: break;
        }
    }
}

} // namespace engine
