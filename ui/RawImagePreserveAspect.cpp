/*
 * Each frame, stretches the uv rectangle along the longer side of the image and shifts it back by
 * half the excess.
 */
#include "ui/RawImagePreserveAspect.h"

#include "engine/canvas/RawImage.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"

void RawImagePreserveAspect::Update() {
    if (!image_) image_ = gameObject().GetComponent<engine::RawImage>();
    engine::RawImage* image = image_.get();
    if (!image) return;
    const engine::Rect r = image->rectTransform().rect();
    if (r.height <= 0) return;
    const float a = r.width / r.height;
    // At 100 by 200, a is 0.5, so v starts at -0.5 and spans 2.
    if (a < 1) image->uvRect = {0, -(0.5f / a - 0.5f), 1, 1 / a};
    else if (a > 1) image->uvRect = {-(0.5f * a - 0.5f), 0, a, 1};
}
