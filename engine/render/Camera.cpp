/*
 * Converts points between world, viewport and screen space for a camera, builds its view and
 * projection matrices, and keeps the list of enabled cameras. Screen conversions go through
 * viewport space and rest on the pixel rectangle, which is worked out afresh from the normalised
 * rect and the current target size on each call, so a changed size or target texture takes effect
 * at once. Enabling and disabling maintain one shared list, from which the draw order and the main
 * camera are found.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/resources/Fields.h"

namespace engine {
namespace {
// Holds plain pointers without owning them; an entry leaves only through OnDisable, so that must
// run before a camera dies.
std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> list;
    return list;
}
constexpr float kTiny = 1e-6f;
} // namespace

Camera::Camera() { layerCullDistances.fill(0.0f); }

glm::vec2 Camera::TargetSize() const {
    if (targetTexture) return {targetTexture->width(), targetTexture->height()};
    return {Screen::width(), Screen::height()};
}

Rect Camera::pixelRect() const {
    const glm::vec2 size = TargetSize();
    // Clamping the corners, not the width, cuts off a rect that hangs over the edge: x 0.5 with
    // width 1 covers 0.5 to 1, or 640 pixels of 1280.
    const float x0 = std::clamp(rect.xMin(), 0.0f, 1.0f), y0 = std::clamp(rect.yMin(), 0.0f, 1.0f);
    const float x1 = std::clamp(rect.xMax(), 0.0f, 1.0f), y1 = std::clamp(rect.yMax(), 0.0f, 1.0f);
    return Rect::MinMaxRect(x0 * size.x, y0 * size.y, x1 * size.x, y1 * size.y);
}

void Camera::SetPixelRect(const Rect& pixels) {
    const glm::vec2 size = TargetSize();
    rect = Rect{pixels.x / size.x, pixels.y / size.y, pixels.width / size.x, pixels.height / size.y};
}

float Camera::aspect() const {
    // Zero or less means "not set", so SetAspect(0) has the same effect as ResetAspect.
    if (aspect_ > 0.0f) return aspect_;
    const Rect r = pixelRect();
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

glm::mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // Built from position and rotation only, so a scaled transform does not stretch the view.
    const glm::mat4 camToWorld = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(camToWorld);
}

glm::mat4 Camera::projectionMatrix() const {
    if (orthographic) {
        const float h = orthographicSize, w = orthographicSize * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

glm::vec3 Camera::WorldToViewportPoint(glm::vec3 world) const {
    const glm::vec3 v = glm::vec3(worldToCameraMatrix() * glm::vec4(world, 1.0f));
    glm::vec2 ndc;
    if (orthographic) {
        ndc = {v.x / (orthographicSize * aspect()), v.y / orthographicSize};
    } else {
        const float t = std::tan(glm::radians(fieldOfView) * 0.5f);
        // Keeps the divisor off zero for points in the camera's plane while preserving the sign;
        // the returned z stays the true depth.
        const float z = std::abs(v.z) < kTiny ? (v.z < 0 ? -kTiny : kTiny) : v.z;
        ndc = {v.x / (z * t * aspect()), v.y / (z * t)};
    }
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, v.z};
}

glm::vec3 Camera::ViewportToScreenPoint(glm::vec3 vp) const {
    const Rect r = pixelRect();
    return {r.x + vp.x * r.width, r.y + vp.y * r.height, vp.z};
}

glm::vec3 Camera::ScreenToViewportPoint(glm::vec3 s) const {
    const Rect r = pixelRect();
    // An empty rect gives 0 instead of dividing by zero.
    return {r.width > 0 ? (s.x - r.x) / r.width : 0.0f, r.height > 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

glm::vec3 Camera::ViewportToWorldPoint(glm::vec3 vp) const {
    const glm::vec2 ndc{vp.x * 2.0f - 1.0f, vp.y * 2.0f - 1.0f};
    glm::vec3 view;
    if (orthographic) {
        view = {ndc.x * orthographicSize * aspect(), ndc.y * orthographicSize, vp.z};
    } else {
        const float t = std::tan(glm::radians(fieldOfView) * 0.5f);
        // Undoes WorldToViewportPoint: at depth z the half height is z times t, so with a 90
        // degree view and z 10 the top edge lies 10 up.
        view = {ndc.x * vp.z * t * aspect(), ndc.y * vp.z * t, vp.z};
    }
    return glm::vec3(glm::inverse(worldToCameraMatrix()) * glm::vec4(view, 1.0f));
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Ray Camera::ViewportPointToRay(glm::vec3 vp) const {
    // The incoming z is ignored. Taking two depths serves both projections: perspective rays fan
    // out from the near plane, orthographic ones run parallel.
    const glm::vec3 a = ViewportToWorldPoint({vp.x, vp.y, nearClipPlane});
    const glm::vec3 b = ViewportToWorldPoint({vp.x, vp.y, farClipPlane});
    return Ray(a, glm::normalize(b - a));
}

Ray Camera::ScreenPointToRay(glm::vec3 s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

void Camera::VisitFields(FieldVisitor& v) {
    Field(v, "fieldOfView", fieldOfView);
    Field(v, "nearClipPlane", nearClipPlane);
    Field(v, "farClipPlane", farClipPlane);
    Field(v, "orthographic", orthographic);
    Field(v, "orthographicSize", orthographicSize);
    Field(v, "depth", depth);
    Field(v, "cullingMask", cullingMask);
    Field(v, "layerCullDistances", layerCullDistances);
    Field(v, "layerCullSpherical", layerCullSpherical);
    Field(v, "clearFlags", clearFlags);
    Field(v, "backgroundColor", backgroundColor);
    // The rect travels as a vec4 and is copied back, so a visitor that writes the field changes
    // the camera and one that only reads leaves it as it was.
    glm::vec4 r{rect.x, rect.y, rect.width, rect.height};
    Field(v, "rect", r);
    rect = Rect{r.x, r.y, r.z, r.w};
}

void Camera::Render() {
    if (RenderDevice* d = RenderDevice::Current()) d->RenderCamera(*this);
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> list = Enabled();
    // Sorts a copy, leaving the shared list in enabling order, which the stable sort then uses to
    // settle equal depths.
    std::stable_sort(list.begin(), list.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return list;
}

Camera* Camera::main() {
    const auto list = allCameras();
    // The name is tried over the whole list first, so a camera with that name wins even at a
    // higher depth or with a target texture.
    for (Camera* c : list)
        if (c->name() == "Main Camera") return c;
    for (Camera* c : list)
        if (!c->targetTexture) return c;
    return nullptr;
}

void Camera::OnEnable() { Enabled().push_back(this); }

void Camera::OnDisable() {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

} // namespace engine
