/*
 * Hands the camera on the same object the current off-screen texture, which may be null, each time
 * it is enabled.
 */
#include "presentation/SetRenderTargetOnEnable.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "presentation/RenderTargetCamera.h"

void SetRenderTargetOnEnable::OnEnable() {
    if (RenderTargetCamera::instance == nullptr) return;
    if (auto* cam = gameObject().GetComponent<engine::Camera>()) cam->targetTexture = RenderTargetCamera::instance->GetTarget();
}
