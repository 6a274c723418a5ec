/*
 * Shows one face child at a time by switching game objects on and off. Moods and emotes both end
 * in `SetFace`; the emote timer decides whether a new mood shows now or is only stored until
 * `Step` runs the timer out and disables the component.
 */
#include "skater/Head.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"

void Head::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "defaultMood", defaultMood);
}

void Head::Awake() {
    for (int i = 0; i < FACE_COUNT; ++i) {
        engine::Transform* child = transform().Find(faceNames[static_cast<std::size_t>(i)]);
        engine::GameObject* face = child ? &child->gameObject() : nullptr;
        faces[static_cast<std::size_t>(i)] = face;
        if (face) face->SetActive(i == 0);
    }
    activeFace = FaceState::Happy;
    SetMood(defaultMood);
}

void Head::SetMood(FaceState state) {
    moodFace = state;
    if (emoteTimeRemaining <= 0.0f) SetFace(state);
}

void Head::SetEmote(FaceState state, float duration) {
    SetEnabled(true);
    emoteTimeRemaining = duration;
    SetFace(state);
}

void Head::ClearEmote() {
    emoteTimeRemaining = 0.0f;
    SetFace(moodFace);
}

// A bad index or a missing child returns before anything is hidden, so the old face stays up.
void Head::SetFace(FaceState state) {
    const int i = static_cast<int>(state);
    if (i < 0 || i >= FACE_COUNT) return;
    engine::GameObject* next = faces[static_cast<std::size_t>(i)].get();
    if (!next) return;
    // Hiding comes before showing, so asking for the face already active leaves it on.
    if (engine::GameObject* current = faces[static_cast<std::size_t>(activeFace)].get()) current->SetActive(false);
    next->SetActive(true);
    activeFace = state;
}

void Head::Step() {
    emoteTimeRemaining -= engine::Time::deltaTime();
    if (emoteTimeRemaining <= 0.0f) {
        SetEnabled(false);
        emoteTimeRemaining = 0.0f;
        SetFace(moodFace);
    }
}
