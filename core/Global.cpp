#include "core/Global.h"

#include <chrono>

#include "core/Persist.h"
#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/core/Engine.h"

Global::Waiter Global::CreateWaiter(std::function<void()> callback) {
    auto semaphore = std::make_shared<engine::Semaphore>(0, 1);
    waiters.push_back(PendingWaiter{semaphore, std::move(callback)});
    return semaphore;
}

void Global::ReleaseWaiter(const Waiter& waiter) {
    try {
        waiter->Release();
    } catch (const engine::SemaphoreFullError&) {
        // Released twice: a caller's bug, and the first release already did the work.
    }
}

void Global::Awake() {
    instance = this;
    engine::Engine::Current().scenes().DontDestroyOnLoad(gameObject());
}

void Global::Update() {
    // Callbacks may create waiters of their own: take the released ones out first.
    std::vector<PendingWaiter> released;
    for (auto it = waiters.begin(); it != waiters.end();) {
        if (it->semaphore->WaitOne(std::chrono::milliseconds(0))) {
            released.push_back(std::move(*it));
            it = waiters.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& waiter : released) {
        if (waiter.callback) {
            waiter.callback();
        }
    }
}

void Global::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

void Global::OnApplicationQuit() { (void)Persist::WaitForPendingSaves(); }
