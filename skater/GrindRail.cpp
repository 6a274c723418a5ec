/*
 * Runs one routine per enabled rail that compares the skater's position with the nearest point of
 * the spline. Each pass first asks the controller whether this rail may be used, then sets or
 * clears the direction assist, then tests for a snap and hands over to `Skater::Grind`. The assist
 * lives on the controller and is shared between rails, so the rail's own game object serves as the
 * key that tells whose assist it is.
 */
#include "skater/GrindRail.h"

#include <cmath>

#include "engine/animation/Spline.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vec.h"
#include "engine/resources/Fields.h"
#include "engine/routines/Wait.h"
#include "skater/SkateController.h"
#include "skater/SkateMovementData.h"
#include "skater/Skater.h"

namespace {
const glm::vec3 kUp{0.0f, 1.0f, 0.0f};
const glm::vec3 kRight{1.0f, 0.0f, 0.0f};
const glm::vec3 kForward{0.0f, 0.0f, 1.0f};
// Zero counts as positive, so a rail dead ahead gives side 1.
float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }
}  // namespace

void GrindRail::VisitFields(engine::FieldVisitor& v) {
    // "type" names the component in templates, so the kind of rail is written "railType".
    engine::Field(v, "railType", type);
    engine::Field(v, "useCustomSpeed", useCustomSpeed);
    engine::Field(v, "customSpeed", customSpeed);
    engine::Field(v, "customSpeedSmoothing", customSpeedSmoothing);
}

void GrindRail::Awake() {
    spline_ = gameObject().GetComponent<engine::Spline>();
    if (engine::Spline* s = spline_.get()) {
        s->watchTransform = false;
        splineXForm_ = &s->transform();
    }
}

void GrindRail::OnEnable() {
    // Disabling the rail stops the routine with it.
    if (spline_) StartRoutine(Watch());
}

glm::quat GrindRail::WorldOrientation(float tf) const {
    const engine::Spline* s = spline_.get();
    const engine::Transform* xf = splineXForm_.get();
    if (!s || !xf) return glm::quat(1, 0, 0, 0);
    return xf->rotation() * s->GetLocalOrientation(tf);
}

float GrindRail::NearestTF(glm::vec3 p) const {
    const engine::Spline* s = spline_.get();
    const engine::Transform* xf = splineXForm_.get();
    if (!s || !xf) return 0.0f;
    // The spline searches in its own space, so the world point is converted first.
    return s->GetNearestPointTF(xf->InverseTransformPoint(p));
}

engine::Routine GrindRail::Watch() {
    engine::Spline* s = spline_.get();
    if (!s->gameObject().activeSelf()) s->gameObject().SetActive(true);
    while (!s->isInitialized()) co_await engine::NextFrame();
    // Both ends are read once, before the loop; a rail moved later would still be tested against
    // the old z range.
    const glm::vec3 start = s->GetWorldPoint(0.0f);
    const glm::vec3 end = s->GetWorldPoint(1.0f);
    const engine::Ref<Skater> target = Skater::Instance;
    engine::GameObject* self = &gameObject();

    while (true) {
        Skater* skater = target.get();
        SkateController* c = skater ? skater->movement.get() : nullptr;
        if (!c) {
            co_await engine::NextFrame();
            continue;
        }
        const SkateMovementData::GrindSettings& g = c->grindSettings();
        const glm::vec3 pos = c->transform().position();
        // A cheap test along z comes before the nearest-point search. Leaving the range must also
        // release an assist this rail still holds, or the skater would stay pulled toward it.
        if (!c->AllowGrind(s) || pos.z < start.z - g.assistRange || pos.z > end.z - g.endZone) {
            if (c->isDirectionAssistContext(self)) c->ClearDirectionAssist(self);
            co_await engine::NextFrame();
            continue;
        }

        const float tf = NearestTF(pos);
        const glm::vec3 nearest = s->GetWorldPoint(tf);
        const float distance = glm::length(pos - nearest);
        const glm::quat railRot = WorldOrientation(tf);
        const glm::vec3 railRight = railRot * kRight;

        bool assisted = false;
        if (!c->isGrounded() && distance < g.assistRange) {
            float lookAhead = g.assistLookAhead;
            // Before the rail's start the nearest point already lies ahead, so that lead is taken
            // off. A skater at z = 8 and a rail starting at z = 10 shorten the look-ahead by 2 m.
            if (nearest.z > pos.z) lookAhead -= nearest.z - pos.z;
            const glm::vec3 ahead = nearest + (railRot * kForward) * lookAhead;
            const glm::vec3 dir = engine::Vec::Normalized(ahead - pos);
            const float side = Sign(glm::dot(railRight, dir));
            const bool steersToward = c->rawTurnInput != 0.0f && Sign(c->rawTurnInput) == side;
            // Drifting away cancels the pull unless the player steers back, but a short look-ahead
            // skips this test.
            const bool movingAway =
                lookAhead > g.assistNearRange && Sign(glm::dot(railRight, c->velocity)) != side && !steersToward;
            if (!movingAway && glm::dot(railRot * -kUp, dir) > g.assistBelowCutoff &&
                c->canSetDirectionAssist(self)) {
                // Strength falls linearly with distance: 3 m away with a 4 m range gives 1 - 3/4 =
                // 0.25.
                c->SetDirectionAssist(dir, self, 1.0f - distance / g.assistRange);
                assisted = true;
            }
        }
        // The context check keeps this rail from clearing an assist that another one has set.
        if (!assisted && c->isDirectionAssistContext(self)) c->ClearDirectionAssist(self);

        // Snap test: close enough, and not too far below the rail.
        bool snap = pos.y >= nearest.y - g.snapBelowCutoff && distance <= g.maxSnapDistance;
        if (snap) {
            const glm::vec3 t = engine::Vec::Normalized(pos - nearest);
            // The limit depends on direction: straight above the rail the dot product is 1 and the
            // minimum applies, level beside it the dot is 0 and the maximum applies. At 45
            // degrees, with 0.1 m and 1 m, it is 0.1 + 0.29 * 0.9, about 0.36 m.
            const float snapDistance =
                engine::Mathf::Lerp(g.minSnapDistance, g.maxSnapDistance, 1.0f - std::fabs(glm::dot(kUp, t)));
            snap = distance <= snapDistance;
        }
        if (!snap) {
            co_await engine::NextFrame();
            continue;
        }
        // Facing the rail's right means coming from its left; a skater exactly parallel to the
        // rail counts as `Right`.
        const ApproachDirection approach = glm::dot(railRight, c->transform().forward()) > 0.0f
                                               ? ApproachDirection::Left
                                               : ApproachDirection::Right;
        skater->Grind(*this, approach);
        // Go round at once: the controller now refuses this rail, so the pass drops the assist.
        // A grind that could not begin waits a frame rather than trying again and again.
        if (c->AllowGrind(s)) co_await engine::NextFrame();
    }
}
