/*
 * Places the object once at start, then disables itself; the drop is measured from the ground hit,
 * not from the old height.
 */
#include "skater/GroundOffset.h"

#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/resources/Fields.h"

void GroundOffset::VisitFields(engine::FieldVisitor& v) { engine::Field(v, "offset", offset); }

void GroundOffset::Start() {
    _offset = offset;
    Place();
    SetEnabled(false);
}

void GroundOffset::Place() {
    const glm::vec3 up(0, 1, 0);
    engine::RaycastHit hit;
    // Ground at y = 2 puts a coin at 3.5.
    if (engine::Physics::Raycast(transform().position() + up * RAY_OFFSET, -up, hit))
        transform().SetPosition(hit.point + up * GetOffset(offset));
}
