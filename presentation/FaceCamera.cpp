/*
 * Turns the node along the camera's own forward axis, not towards its position; without a target
 * it stays as it is.
 */
#include "presentation/FaceCamera.h"

#include "engine/math/Quat.h"
#include "presentation/GameCamera.h"

void FaceCamera::Start() {
    if (GameCamera::Instance != nullptr) targetCamera = GameCamera::Instance->gameCameraXform.get();
}

void FaceCamera::LateUpdate() {
    if (targetCamera) transform().SetRotation(engine::Quat::LookRotation(targetCamera->forward()));
}
