#include "presentation/GameCamera.h"

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "skater/Skater.h"

void GameCamera::Init() {
    cameraTarget = Skater::Instance != nullptr ? Skater::Instance->cameraTarget.get() : nullptr;
    if (cameraTarget) transform().SetPositionAndRotation(cameraTarget->position(), cameraTarget->rotation());
    introComplete_ = false;
    introRunning_ = false;
}

void GameCamera::Activate(bool introSkipped) {
    gameObject().SetActive(true);
    if (introComplete_) return;
    introTimer_ = 0;
    introRunning_ = !introSkipped;
    if (introSkipped) {
        introComplete_ = true;
        onShotBStart.Invoke();
    }
}

void GameCamera::Deactivate() { gameObject().SetActive(false); }

void GameCamera::Reset(glm::vec3 position, glm::quat rotation) {
    gameObject().SetActive(true);
    transform().SetPositionAndRotation(position, rotation);
}

void GameCamera::Update() {
    if (!introRunning_) return;
    introTimer_ += engine::Time::deltaTime();
    if (introTimer_ >= shotALength) {
        introRunning_ = false;
        introComplete_ = true;
        onShotBStart.Invoke();
    }
}
