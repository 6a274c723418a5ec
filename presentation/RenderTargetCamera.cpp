/*
 * Makes an off-screen texture sized as a fraction of the screen and hands it to the target cameras
 * and the canvas image. Each rescale releases the old texture before making the next.
 */
#include "presentation/RenderTargetCamera.h"

#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"

void RenderTargetCamera::Start() {
    if (test) UpdateTargetScale(0.5f);
}

void RenderTargetCamera::OnDisable() { ReleaseTarget(); }

void RenderTargetCamera::ReleaseTarget() {
    if (target_) target_->Release();
}

void RenderTargetCamera::UpdateTargetScale(float scale) {
    // Comes before the check for 1, so test mode never takes the switch-off branch.
    if (test) scale = 0.5f;
    if (scale == 1.0f) {
        if (instance == this) instance = nullptr;
        gameObject().SetActive(false);
        return;
    }
    const int width = engine::Screen::width(), height = engine::Screen::height();
    screenRes = glm::vec3(static_cast<float>(width), static_cast<float>(height), 0.0f);
    ReleaseTarget();
    // The casts truncate: at scale 0.5 a height of 1125 gives 562.
    target_ = std::make_shared<engine::RenderTexture>(static_cast<int>(scale * static_cast<float>(width)),
                                                      static_cast<int>(scale * static_cast<float>(height)), 24);
    for (const auto& cam : targetCameras)
        if (cam) cam->targetTexture = target_;
    if (canvasImage) {
        canvasImage->texture = target_;
        canvasImage->gameObject().SetActive(true);
    }
}
