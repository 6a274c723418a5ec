#include "engine/core/Engine.h"

#include <algorithm>
#include <shared_mutex>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/MessageQueue.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/resources/Resources.h"
#include "engine/routines/RoutineScheduler.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
std::atomic<Engine*> current{nullptr};
// Other threads post while the main thread may be tearing the engine down: a post holds this
// shared, and the engine lets go of `current` only under it exclusively, so a post either
// reaches a living engine or finds none.
std::shared_mutex posting;
}

Engine::Engine() {
    Engine* expected = nullptr;
    if (!current.compare_exchange_strong(expected, this))
        throw std::logic_error("an engine::Engine already exists; only one may live at a time");
    // Process-wide engine state starts as a fresh process has it, so one engine after another
    // (tests) behaves as the first.
    Time::Reset();
    RenderSettings::Reset();
    Shader::ResetGlobals();
    lifecycle_ = std::make_unique<detail::Lifecycle>();
    routines_ = std::make_unique<RoutineScheduler>();
    lifecycle_->onStopped = [this](Component& c) { routines_->StopAll(c); };
    scenes_ = std::make_unique<SceneManager>();
}

Engine::~Engine() {
    scenes_->UnloadEverything();
    scenes_.reset();
    routines_.reset();
    lifecycle_.reset();
    // A cached asset may point at this engine's objects (an effect at its template): what no
    // one else holds goes with the engine (dropping one asset can free those it held), so the
    // next engine loads its own.
    while (Resources::UnloadUnusedAssets() > 0) {
    }
    std::unique_lock noPosts(posting);
    current.store(nullptr);
}

Engine& Engine::Current() {
    Engine* e = current.load();
    if (!e) throw std::logic_error("no engine::Engine exists; create one before making objects");
    return *e;
}

bool Engine::Exists() { return current.load() != nullptr; }

void Engine::Step(double unscaledSeconds) {
    if (inFrame_) throw std::logic_error("Engine::Step called from inside a frame");
    // An exception from a component or routine leaves the rest of the frame undone but the
    // engine ready for the next frame.
    struct FrameScope {
        Engine& e;
        ~FrameScope() {
            Time::EndFixedStep();
            e.scenes_->inFrame_ = false;
            e.inFrame_ = false;
        }
    } scope{*this};
    inFrame_ = true;
    scenes_->inFrame_ = true;
    Time::BeginFrame(unscaledSeconds);
    frame_.store(Time::frameCount());

    RunHooks(FramePhase::PollInput);
    messages_.Deliver(Time::frameCount());
    lifecycle_->FlushStarts();
    while (Time::BeginFixedStep()) {
        lifecycle_->RunFixedUpdate();
        RunHooks(FramePhase::PhysicsStep);
        routines_->Run(RoutineScheduler::Pass::Fixed);
        Time::EndFixedStep();
        lifecycle_->FlushStarts();
    }
    lifecycle_->FlushStarts();
    lifecycle_->RunUpdate();
    routines_->Run(RoutineScheduler::Pass::Update);
    RunHooks(FramePhase::Animators);
    lifecycle_->RunLateUpdate();
    RunHooks(FramePhase::Render);
    routines_->Run(RoutineScheduler::Pass::EndOfFrame);
    lifecycle_->FlushDestroys(Time::timeAsDouble());

    scenes_->inFrame_ = false;
    scenes_->ProcessLoads();
}

int Engine::AddHook(FramePhase phase, std::function<void()> hook) {
    hooks_.push_back({++lastHookId_, phase, std::move(hook)});
    return lastHookId_;
}

void Engine::RemoveHook(int id) {
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [&](const Hook& h) { return h.id == id; }), hooks_.end());
}

void Engine::RunHooks(FramePhase phase) {
    const auto snapshot = hooks_;
    for (auto& h : snapshot)
        if (h.phase == phase) h.fn();
}

template <class F>
void Engine::Broadcast(F&& call) {
    std::vector<Ref<Component>> targets;
    for (Scene* scene : scenes_->LiveScenes())
        for (GameObject* root : scene->GetRootGameObjects()) {
            for (Component* c : root->GetComponentsInChildren<Component>(false)) targets.emplace_back(c);
        }
    detail::Lifecycle::CallScope scope(*lifecycle_);
    for (auto& ref : targets)
        if (Component* c = ref.get(); c && c->gameObject().activeInHierarchy()) call(*c);
}

void Engine::SendApplicationPause(bool paused) {
    Broadcast([&](Component& c) { c.OnApplicationPause(paused); });
}

void Engine::SendApplicationFocus(bool focused) {
    Broadcast([&](Component& c) { c.OnApplicationFocus(focused); });
}

void Engine::SendApplicationQuit() {
    Broadcast([](Component& c) { c.OnApplicationQuit(); });
}

void Engine::UnloadAllScenes() { scenes_->UnloadEverything(); }

void Engine::PostMessage(std::string objectName, std::string method, std::string text) {
    messages_.Post(std::move(objectName), std::move(method), std::move(text), frame_.load());
}

void Engine::RunOnMainThread(std::function<void()> work) { messages_.Post(std::move(work), frame_.load()); }

// A post for an engine that is gone has nobody to reach: a worker finishing after the engine
// (a store request at exit) drops it instead of writing into a freed queue.
void PostMessage(std::string objectName, std::string method, std::string text) {
    std::shared_lock alive(posting);
    if (Engine* e = current.load()) e->PostMessage(std::move(objectName), std::move(method), std::move(text));
}

void RunOnMainThread(std::function<void()> work) {
    std::shared_lock alive(posting);
    if (Engine* e = current.load()) e->RunOnMainThread(std::move(work));
}

} // namespace engine
