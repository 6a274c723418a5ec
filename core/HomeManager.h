#pragma once

#include "engine/resources/Serializable.h"

/// Dresses the home scene in the current theme when it starts, below the scene object
/// "FrontEndCamera": the ground gradient's colours ("Plates/Skyline/Ground"), the skyline
/// material ("Plates/Skyline" and "Plates/Skyline/Image"), and the theme's cloud effect and
/// background, created at and parented to "Plates/Clouds" and "Background". Coming home ends a
/// skip to the game: the next run from the front end starts with its cinematic.
class HomeManager : public engine::Serializable<HomeManager> {
public:
    static constexpr const char* CAMERA_OBJECT = "FrontEndCamera";

    void VisitFields(engine::FieldVisitor&) {}

protected:
    void Awake() override;
    void Start() override;
};
