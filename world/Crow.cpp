/*
 * Flies one pooled crow in a straight line and hands it back when its time is up. Awake caches the
 * transforms and the voice, TakeOff uses them to set heading, release time and pitch, and Update
 * moves the crow along its forward axis until the game clock passes the release time. TakeOff has
 * to follow Awake: without the cached transform it does nothing.
 */
#include "world/Crow.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quat.h"
#include "engine/math/Random.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"
#include "world/CrowSpawner.h"

#include <glm/geometric.hpp>

void Crow::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "flightSpeed", flightSpeed);
    engine::Field(v, "flightHeight", flightHeight);
    engine::Field(v, "zOffset", zOffset);
    engine::Field(v, "flightTime", flightTime);
    engine::Field(v, "cawPitches", cawPitches);
}

void Crow::Awake() {
    xForm = &transform();
    parent = xForm->parent();
    if (parent)
        localStartPosition = xForm->localPosition();
    voice = gameObject().GetComponentInChildren<engine::AudioSource>(true);
}

void Crow::TakeOff() {
    if (!xForm)
        return;
    if (parent)
        xForm->SetLocalPosition(localStartPosition);
    const glm::vec3 position = xForm->position();
    // The target's x is a world coordinate near the street's middle, wherever the crow starts.
    targetVector = {static_cast<float>(engine::Random::Range(-10, 10)),
                    position.y + flightHeight + static_cast<float>(engine::Random::Range(-5, 5)),
                    position.z + zOffset};
    const glm::vec3 heading = targetVector - position;
    // A zero vector has no direction to look along, so the crow would then keep its old rotation.
    if (glm::length(heading) > 0.0f)
        xForm->SetRotation(engine::Quat::LookRotation(heading));
    disableTime = engine::Time::time() + flightTime;
    if (!cawPitches.empty()) {
        // The index is shared, so a crow with a longer list may have left it beyond the end of
        // this one.
        if (cawIndex >= static_cast<int>(cawPitches.size()))
            cawIndex = 0;
        if (voice)
            voice->SetPitch(cawPitches[static_cast<size_t>(cawIndex)]);
        // The cycle moves on even when this crow has no voice.
        cawIndex = (cawIndex + 1) % static_cast<int>(cawPitches.size());
    }
}

void Crow::Update() {
    // Without a spawner there is no pool to return to, and the crow simply keeps flying.
    if (engine::Time::time() > disableTime && CrowSpawner::instance) {
        CrowSpawner::instance->ReleaseCrow(gameObject());
        return;
    }
    xForm->SetPosition(xForm->position() + xForm->forward() * (flightSpeed * engine::Time::deltaTime()));
}
