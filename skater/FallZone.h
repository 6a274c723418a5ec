#pragma once
// A crash zone where the street drops away (a gap, a ledge).

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "skater/CrashZone.h"

/// A `CrashZone` (usually set to `Fall`) with a camera framing for the fall, which nothing reads
/// yet. (Its crash listener did nothing anyone could see, so it does not listen.)
class FallZone : public engine::Serializable<FallZone, CrashZone> {
public:
    void VisitFields(engine::FieldVisitor& v);

    engine::Ref<engine::Transform> cameraTarget;
    float maxCameraHeight = 5.0f;
};
