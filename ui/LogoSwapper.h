#pragma once
// Shows the current theme's logo on its object.

#include "engine/resources/Serializable.h"

/// At start, takes the logo of the current theme's title screen: a mesh renderer on the object
/// gets the logo's texture as its material's main texture, an interface image gets the logo. A
/// theme without a logo leaves both as they are.
class LogoSwapper : public engine::Serializable<LogoSwapper> {
public:
    void VisitFields(engine::FieldVisitor&) {}

protected:
    void Start() override;
};
