#include "presentation/DynamicFOV.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "skater/Lookat.h"

void DynamicFOV::Awake() {
    myCamera = gameObject().GetComponent<engine::Camera>();
    lookAt = gameObject().GetComponent<Lookat>();
    if (!target)
        if (const Lookat* l = lookAt.get()) target = l->target;
}

void DynamicFOV::UpdatFieldOfView() {
    if (!myCamera || !target) return;
    const float distance = glm::dot(target->position() - transform().position(), transform().forward());
    float fov = 2.0f * std::atan(fovHeight * 0.5f / distance) * 57.29578f;
    // A target at zero depth asks for 180 degrees, one behind the camera for a negative angle.
    if (fov > maxFov)
        fov = maxFov;
    else if (fov < minFov)
        fov = minFov;
    myCamera->fieldOfView = fov;
}
