// The skate controller's grinds: mounting a rail, riding its spline each step and leaving it.

#include <algorithm>

#include "engine/animation/Spline.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vec.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/Fields.h"
#include "skater/Board.h"
#include "skater/GrindRail.h"
#include "skater/SkateController.h"
#include "skater/SkateMovementData.h"
#include "skater/TrickController.h"

namespace {
// Runs a grind from mount to dismount, with its state held in grind. AllowGrind decides whether a
// path may be taken, BeginGrindMode fills the state and raises onGrind, and UpdateGrindPose
// refreshes it from the skater's position. EndGrindMode closes the grind but leaves the path and
// dismount time behind, which AllowGrind needs for its cooldown.
const glm::vec3 kUp{0.0f, 1.0f, 0.0f};

// For edges, approaching from the edge's own side gives the front trick and from the opposite side
// the rear one. A straight grind ignores the approach.
SkaterTrick TrickFor(const SkateController::GrindTricks& t, GrindRail::GrindType type,
                     GrindRail::ApproachDirection approach) {
    using Type = GrindRail::GrindType;
    const bool left = approach == GrindRail::ApproachDirection::Left;
    switch (type) {
        case Type::Rail: return left ? t.railLeft : t.railRight;
        case Type::LeftEdge: return left ? t.edgeLeftFront : t.edgeLeftRear;
        case Type::RightEdge: return left ? t.edgeRightRear : t.edgeRightFront;
        case Type::Straight: return t.straight;
    }
    return SkaterTrick::None;
}
}  // namespace

void SkateController::GrindTricks::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "straight", straight);
    engine::Field(v, "railLeft", railLeft);
    engine::Field(v, "railRight", railRight);
    engine::Field(v, "edgeLeftFront", edgeLeftFront);
    engine::Field(v, "edgeLeftRear", edgeLeftRear);
    engine::Field(v, "edgeRightFront", edgeRightFront);
    engine::Field(v, "edgeRightRear", edgeRightRear);
}

const SkateMovementData::GrindSettings& SkateController::grindSettings() const {
    return cfg().grindSettings;
}

// A rail without a spline returns before anything is touched, so the previous grind's state
// survives.
void SkateController::BeginGrindMode(GrindRail& rail, GrindRail::ApproachDirection approach) {
    engine::Spline* path = rail.spline();
    if (!path) return;
    if (Board* b = board_.get(); b && b->grindSparks) b->grindSparks->Play();
    grind = GrindState{};
    grind.activeGrind = &rail;
    grind.path = path;
    grind.mountTime = Now();
    // The nearest spline parameter comes first because distance, orientation and position are all
    // sampled from it.
    grind.tf = rail.NearestTF(transform().position());
    grind.distance = path->TFToDistance(grind.tf);
    grind.orientation = rail.WorldOrientation(grind.tf);
    grind.position = path->GetWorldPoint(grind.tf);

    if (TrickController* t = tricks_.get()) t->SetTrickInput(TrickFor(grindTricks, rail.type, approach));
    // Calls SetGrounded rather than Ground, so mounting skips the landing's crash test, crouch and
    // animation.
    if (!isGrounded_) SetGrounded(true, glm::vec3(0.0f));
    // Keeps the direction but sets the speed from forwardSpeed. With limits of 6 and 12, a speed
    // of 4 becomes 6, 9 stays and 15 becomes 12. groundSpeed must not exceed maxOverspeed.
    velocity = engine::Vec::Normalized(velocity) * std::clamp(forwardSpeed(), groundSpeed, maxOverspeed);
    onGrind.Invoke(true);
}

// Projects the skater's current position onto the rail instead of advancing a stored distance, and
// does not move the skater. If the rail or path is gone, the last pose stays.
void SkateController::UpdateGrindPose() {
    const GrindRail* rail = grind.activeGrind.get();
    const engine::Spline* path = grind.path.get();
    if (!rail || !path) return;
    grind.tf = rail->NearestTF(transform().position());
    grind.distance = path->TFToDistance(grind.tf);
    grind.orientation = rail->WorldOrientation(grind.tf);
    grind.position = path->GetWorldPoint(grind.tf);
    groundNormal = grind.orientation * kUp;
    groundDistance = 0.0f;
}

// Leaves the grounded flag alone, so SetCrashed can end a grind without putting the rider in the
// air.
void SkateController::EndGrindMode() {
    grind.dismountTime = Now();
    ungroundSurfaceNormal = grind.orientation * kUp;
    if (auto* t = tricks_.get()) t->ClearTrickInput();
    if (Board* b = board_.get(); b && b->grindSparks) b->grindSparks->Stop();
    onGrind.Invoke(false);
}

// Ending the grind first means onGrind listeners hear of it before onGrounded ones.
void SkateController::DismountGrind() {
    EndGrindMode();
    Unground();
}

// Only the path last ridden has to wait. Left at time 10 with a cooldown of 0.5, it is refused up
// to 10.5, while another path is allowed at once.
bool SkateController::AllowGrind(const engine::Spline* path) const {
    if (isGrinding()) return false;
    if (path != grind.path.get()) return true;
    return Now() > grind.dismountTime + cfg().grindSettings.pathCooldown;
}
