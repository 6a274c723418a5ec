#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Lifecycle.h"
#include "engine/core/MessageQueue.h"

namespace engine {

class SceneManager;
class RoutineScheduler;

/// The places in a frame where other engine parts plug in (see engine/README.md).
enum class FramePhase {
    PollInput,   ///< first in the frame
    PhysicsStep, ///< in each fixed step, after FixedUpdate: the physics step and its contact calls
    Animators,   ///< after Update and its routines: animators that step with the frame
    Render,      ///< after LateUpdate
};

/// The engine: owns the scenes, the lifecycle, the routines and the message queue, and runs one
/// frame per `Step`. Exactly one exists at a time; everything reaches it through `Current()`.
class Engine {
public:
    Engine();
    /// Destroys every object (OnDisable, OnDestroy) and every routine.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The living engine. Throws std::logic_error when there is none.
    [[nodiscard]] static Engine& Current();
    [[nodiscard]] static bool Exists();

    /// Runs one frame of `unscaledSeconds` (the real frame time, or 1/60 s headless), in the
    /// order of engine/README.md. An exception thrown by a component or a routine leaves the
    /// frame there and reaches the caller; the next `Step` runs normally.
    void Step(double unscaledSeconds);
    [[nodiscard]] bool inFrame() const { return inFrame_; }

    /// Asks the main loop to stop after this frame.
    void Quit() { quitRequested_ = true; }
    [[nodiscard]] bool quitRequested() const { return quitRequested_; }

    /// Adds a callback to a phase of every frame; the id removes it.
    int AddHook(FramePhase phase, std::function<void()> hook);
    void RemoveHook(int id);

    // Application events, to every component of every active object in hierarchy order.
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();
    /// Tears every scene down, so the work components do as they disable and are destroyed
    /// (saves, mostly) happens while the caller can still wait for it. The destructor does it
    /// when the caller did not.
    void UnloadAllScenes();

    /// Thread-safe; see engine::PostMessage.
    void PostMessage(std::string objectName, std::string method, std::string text);
    /// Thread-safe; see engine::RunOnMainThread.
    void RunOnMainThread(std::function<void()> work);

    [[nodiscard]] detail::Lifecycle& lifecycle() { return *lifecycle_; }
    [[nodiscard]] SceneManager& scenes() { return *scenes_; }
    [[nodiscard]] RoutineScheduler& routines() { return *routines_; }

private:
    void RunHooks(FramePhase phase);
    template <class F>
    void Broadcast(F&& call);

    struct Hook {
        int id;
        FramePhase phase;
        std::function<void()> fn;
    };
    std::unique_ptr<detail::Lifecycle> lifecycle_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<SceneManager> scenes_;
    MessageQueue messages_;
    std::vector<Hook> hooks_;
    int lastHookId_ = 0;
    bool inFrame_ = false;
    bool quitRequested_ = false;
    std::atomic<int> frame_{0};
};

} // namespace engine
