#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/animation/AnimatorStateInfo.h"

namespace engine {

class Animator;
class FieldVisitor;

/// Code attached to a controller state: called when an animator enters the state, after
/// each update while it plays (also while it is the source or target of a transition), and
/// when it leaves it. Types register by name (`StateMachineBehaviour::Register<T>("TrickState")`)
/// and controller files list them on states with "type" and their fields.
///
/// One instance lives in the loaded controller and is shared by every animator playing it,
/// so a behaviour keeps settings, not per-animator state: the animator is passed to each call.
///
/// Order: a transition enters its target when it starts and exits its source when it ends;
/// `Play` exits the old state and enters the new one at once.
class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& info, int layer) {
        (void)animator, (void)info, (void)layer;
    }
    virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& info, int layer) {
        (void)animator, (void)info, (void)layer;
    }
    virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& info, int layer) {
        (void)animator, (void)info, (void)layer;
    }
    /// The settings a controller file may set.
    virtual void VisitFields(FieldVisitor& v) { (void)v; }

    using Factory = std::function<std::unique_ptr<StateMachineBehaviour>()>;
    /// Registers behaviour type T under `name`; registering a name twice keeps the first.
    template <class T>
    static void Register(std::string name) {
        Add(std::move(name), [] { return std::make_unique<T>(); });
    }
    /// A new behaviour of the type registered as `name`; null when there is none.
    [[nodiscard]] static std::unique_ptr<StateMachineBehaviour> Make(std::string_view name);

private:
    static void Add(std::string name, Factory factory);
};

} // namespace engine
