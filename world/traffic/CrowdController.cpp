/*
 * Readies the crowd's path when it starts and passes each frame on to its pedestrians. Without a
 * path, Start does nothing, but the pedestrians are still updated.
 */
#include "world/traffic/CrowdController.h"

#include "engine/resources/Fields.h"

#include "engine/animation/Spline.h"
#include "engine/core/GameObject.h"
#include "world/traffic/PedestrianController.h"

void CrowdController::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "path", path);
    engine::Field(v, "randomiseDirection", randomiseDirection);
}

float CrowdController::GetStartTF(const PedestrianController& pedestrian) const {
    const auto& list = *pedestrians_;
    // Dividing by count + 1 keeps the fraction below 1: a crowd of three gets 0, 0.25 and 0.5. The
    // first member and a stranger both get 0.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &pedestrian) return static_cast<float>(i) / static_cast<float>(list.size() + 1);
    return 0.0f;
}

void CrowdController::Start() {
    engine::Spline* spline = path.get();
    if (!spline) return;
    if (!spline->gameObject().activeSelf()) spline->gameObject().SetActive(true);
    spline->watchTransform = false;
}

void CrowdController::Update() {
    const auto list = *pedestrians_;  // a switch may run callbacks that change the crowd
    for (const auto& p : list)
        if (p) p->UpdateActivationWindow();
}
