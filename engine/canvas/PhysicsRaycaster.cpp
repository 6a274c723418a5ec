/*
 * Turns a pointer position into a ray through the camera on the same object and reports the
 * colliders it meets as raycast results. Both the camera's own limits and the fields here narrow
 * what can be hit.
 */
#include "engine/canvas/PhysicsRaycaster.h"

#include <array>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/resources/Fields.h"

namespace engine {

PhysicsRaycaster::~PhysicsRaycaster() = default;

void PhysicsRaycaster::VisitFields(FieldVisitor& v) {
    Field(v, "eventMask", eventMask);
    Field(v, "maxDistance", maxDistance);
}

Camera* PhysicsRaycaster::eventCamera() const { return gameObject().GetComponent<Camera>(); }

// The smallest int, so no other priority can sort below it.
int PhysicsRaycaster::sortOrderPriority() const { return std::numeric_limits<int>::min(); }

void PhysicsRaycaster::Raycast(PointerEventData& data, std::vector<RaycastResult>& results) {
    Camera* camera = eventCamera();
    // A camera that draws into a texture sees nothing at screen pixels.
    if (!camera || !camera->isActiveAndEnabled() || camera->targetTexture) return;
    // A camera may cover only part of the screen; positions outside that part are not its own.
    if (!camera->pixelRect().Contains(data.position)) return;
    const Ray ray = camera->ScreenPointToRay({data.position, 0.0f});
    const float reach = maxDistance > 0.0f ? maxDistance : camera->farClipPlane;
    std::array<RaycastHit, 16> hits;
    // A layer must be set in both masks to be hit. The fixed array keeps the query free of
    // allocation and caps it at 16 hits.
    const int count = Physics::RaycastNonAlloc(ray, hits, reach, eventMask & camera->cullingMask,
                                               QueryTriggerInteraction::Ignore);
    for (int i = 0; i < count; ++i) {
        const RaycastHit& hit = hits[static_cast<std::size_t>(i)];
        if (!hit.collider) continue;
        RaycastResult result;
        result.gameObject = &hit.collider->gameObject();
        result.module = this;
        result.distance = hit.distance;
        // Keeps the order in which the query reported the hits.
        result.index = static_cast<int>(i);
        result.screenPosition = data.position;
        results.push_back(result);
    }
}

} // namespace engine
