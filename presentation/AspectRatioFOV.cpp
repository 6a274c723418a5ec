/*
 * Reads the aspect of the camera beside it and overwrites a single camera setting: 16:9 (1.78)
 * takes the default, 4:3 (1.33) the other value.
 */
#include "presentation/AspectRatioFOV.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

void AspectRatioFOV::Start() {
    auto* cam = gameObject().GetComponent<engine::Camera>();
    if (cam == nullptr) return;
    aspect = cam->aspect();
    const bool fourThree = aspect < 1.5f;
    if (isOrtho)
        cam->orthographicSize = fourThree ? fourThreeOrthoSize : defaultOrthoSize;
    else
        cam->fieldOfView = fourThree ? fourThreeFOV : defaultFOV;
}
