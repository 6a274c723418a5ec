#pragma once

#include <string>

#include "engine/resources/Serializable.h"

/// Puts the current theme's title models into the front end: at start it creates the model set
/// "<ResourceRoot>/StartScreen/<set>" (the theme's title-screen set, "Default" without a theme)
/// under its own object.
class HomeModels : public engine::Serializable<HomeModels> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    /// The resource path of the current theme's model set.
    [[nodiscard]] static std::string ModelSetPath();

protected:
    void Start() override;
};
