/*
 * Fires the camera's move trigger once; the first enable uses up that chance even when no animator
 * is assigned.
 */
#include "core/SplashToFrontend.h"

#include "engine/animation/Animator.h"
#include "engine/resources/Fields.h"

void SplashToFrontend::VisitFields(engine::FieldVisitor& v) { engine::Field(v, "cameraAnimator", cameraAnimator); }

void SplashToFrontend::OnEnable() {
    if (moved_) return;
    moved_ = true;
    if (engine::Animator* animator = cameraAnimator.get()) animator->SetTrigger(MOVE_TRIGGER);
}
