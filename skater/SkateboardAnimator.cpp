/*
 * Tilts the board and steers its trucks from the skater's lean. Awake stores the resting angles,
 * and each Update passes the movement's leanFactor to Apply, which works from those stored angles,
 * so repeated calls do not add up. Each of the three transforms may be missing and is then
 * skipped.
 */
#include "skater/SkateboardAnimator.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/resources/Fields.h"
#include "skater/SkateController.h"
#include "skater/Skater.h"

// The curves shape the lean linearly; content sets the angles and the transforms.
SkateboardAnimator::SkateboardAnimator()
    : boardCurve(engine::AnimationCurve::Linear(0, 0, 1, 1)), truckCurve(engine::AnimationCurve::Linear(0, 0, 1, 1)) {}

// The two curves are not listed, so the visitor does not reach them.
void SkateboardAnimator::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "maxBoardAngle", maxBoardAngle);
    engine::Field(v, "maxTruckAngle", maxTruckAngle);
    engine::Field(v, "boardTransform", boardTransform);
    engine::Field(v, "frontTruckTransform", frontTruckTransform);
    engine::Field(v, "rearTruckTransform", rearTruckTransform);
}

// Has to run before the first Apply and while the parts are still in their resting pose.
void SkateboardAnimator::Awake() {
    if (auto* t = boardTransform.get()) boardRotationBase = t->localEulerAngles();
    if (auto* t = frontTruckTransform.get()) frontTruckRotationBase = t->localEulerAngles();
    if (auto* t = rearTruckTransform.get()) rearTruckRotationBase = t->localEulerAngles();
}

void SkateboardAnimator::Update() {
    const Skater* s = Skater::Instance;
    const SkateController* m = s ? s->movement.get() : nullptr;
    if (m) Apply(m->leanFactor);
}

// The size of the lean goes through the curves and its sign picks the side.
void SkateboardAnimator::Apply(float lean) {
    const float size = std::fabs(lean);
    const float sign = lean < 0.0f ? -1.0f : 1.0f;
    if (auto* t = boardTransform.get()) {
        const float z = engine::Mathf::Lerp(boardRotationBase.z, maxBoardAngle, boardCurve.Evaluate(size));
        t->SetLocalEulerAngles({boardRotationBase.x, boardRotationBase.y, sign * z});
    }
    const float turn = maxTruckAngle * sign;
    const float w = truckCurve.Evaluate(size);
    if (auto* t = frontTruckTransform.get())
        t->SetLocalEulerAngles({frontTruckRotationBase.x,
                                engine::Mathf::Lerp(frontTruckRotationBase.y, frontTruckRotationBase.y - turn, w),
                                frontTruckRotationBase.z});
    // The rear truck turns against the front one. With maxTruckAngle 20, lean 0.5 and a linear
    // curve, the front yaws by -10 and the rear by +10.
    if (auto* t = rearTruckTransform.get())
        t->SetLocalEulerAngles({rearTruckRotationBase.x,
                                engine::Mathf::Lerp(rearTruckRotationBase.y, rearTruckRotationBase.y + turn, w),
                                rearTruckRotationBase.z});
}
