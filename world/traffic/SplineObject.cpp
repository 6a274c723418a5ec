/*
 * Keeps the object pinned by comparing the public settings with private copies on each update and
 * placing it again when one differs. Awake only takes the copies, so the object stays where it
 * stands until a setting changes or Reposition is called. Path is not compared: after assigning
 * another curve, call Reposition.
 */
#include "world/traffic/SplineObject.h"

#include "engine/resources/Fields.h"

#include "engine/animation/Spline.h"
#include "engine/core/Transform.h"

void SplineObject::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "offset", offset);
    engine::Field(v, "offsetType", offsetType);
    engine::Field(v, "alignToPath", alignToPath);
    engine::Field(v, "inverse", inverse);
    engine::Field(v, "useWorldUp", useWorldUp);
    engine::Field(v, "path", path);
}

void SplineObject::Remember() {
    offset_ = offset;
    offsetType_ = offsetType;
    alignToPath_ = alignToPath;
    inverse_ = inverse;
    useWorldUp_ = useWorldUp;
}

void SplineObject::Update() {
    if (!path) return;
    if (offset_ != offset || offsetType_ != offsetType || alignToPath_ != alignToPath || inverse_ != inverse ||
        useWorldUp_ != useWorldUp)
        Reposition();
}

float SplineObject::GetTF() const {
    const engine::Spline* spline = path.get();
    if (!spline) return 0.0f;
    switch (offsetType) {
        case OffsetType::Distance:
            // With inverse on a 100 m curve, offset 30 is looked up at 70 m from the start.
            return spline->DistanceToTF(inverse ? spline->length() - offset : offset);
        case OffsetType::Normal:
            return inverse ? 1.0f - offset : offset;
    }
    return 0.0f;
}

void SplineObject::Reposition() {
    Remember();
    const engine::Spline* spline = path.get();
    if (!spline) return;
    const float t = GetTF();
    if (alignToPath) {
        glm::quat q = spline->GetLocalOrientation(t, inverse) * spline->transform().rotation();
        if (useWorldUp) {
            // Without x and z only the turn about y remains; the shortened quaternion must be
            // normalized to be a rotation again.
            q.x = 0.0f;
            q.z = 0.0f;
            q = glm::normalize(q);
        }
        transform().SetRotation(q);
    }
    transform().SetPosition(spline->GetWorldPoint(t));
}
