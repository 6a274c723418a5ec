#include "core/Global.h"

#include <chrono>

#include "core/Persist.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/routines/Wait.h"
#include "engine/scene/SceneManager.h"

Global::Waiter Global::CreateWaiter(std::function<void()> callback) {
    auto semaphore = std::make_shared<engine::Semaphore>(0, 1);
    if (instance != nullptr) {
        instance->StartRoutine(WaitOnHandle(semaphore, std::move(callback)));
    } else {
        early.push_back(EarlyWaiter{semaphore, std::move(callback)});
    }
    return semaphore;
}

void Global::ReleaseWaiter(const Waiter& waiter) {
    try {
        waiter->Release();
    } catch (const engine::SemaphoreFullError&) {
        // Released twice: a caller's bug, and the first release already did the work.
    }
}

engine::Routine Global::WaitOnHandle(std::shared_ptr<engine::WaitHandle> handle, std::function<void()> callback) {
    while (!handle->WaitOne(std::chrono::milliseconds(0))) {
        co_await engine::NextFrame();
    }
    if (callback) {
        callback();
    }
}

void Global::Awake() {
    instance = this;
    engine::Engine::Current().scenes().DontDestroyOnLoad(gameObject());
    for (auto& waiter : std::exchange(early, {})) {
        StartRoutine(WaitOnHandle(waiter.semaphore, std::move(waiter.callback)));
    }
}

void Global::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

void Global::OnApplicationQuit() { (void)Persist::WaitForPendingSaves(); }
