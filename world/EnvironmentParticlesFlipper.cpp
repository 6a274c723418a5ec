/*
 * Binds a marker to the section above it and hands it to the atmosphere controller when that
 * section is generated. OnEnable registers both callbacks; the tear-down one also unbinds the
 * marker, so a later enabling can register again.
 */
#include "world/EnvironmentParticlesFlipper.h"

#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"
#include "world/EnvironmentParticles.h"
#include "world/SkaterThemeInfo.h"
#include "world/WorldSection.h"

void EnvironmentParticlesFlipper::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "state", state);
}

void EnvironmentParticlesFlipper::OnEnable() {
    const SkaterThemeInfo* theme = SkaterThemeInfo::Current();
    // A bound marker already has its callbacks; a second pair would add it twice.
    if ((theme && theme->disableTraffic) || *section_)
        return;
    WorldSection* owner = gameObject().GetComponentInParent<WorldSection>();
    if (!owner)
        return;
    *section_ = owner;
    // The callbacks may outlive the marker, so they test a Ref instead of using a raw pointer.
    engine::Ref<EnvironmentParticlesFlipper> self(this);
    owner->OnTearDown([self] {
        if (!self)
            return;
        *self->section_ = nullptr;
        EnvironmentParticles::RemoveFlipper(self.get());
    });
    owner->OnGenerate([self](SeededRandom&) {
        if (!self || !self->gameObject().activeInHierarchy())
            return;
        // Set before the marker is added, since the controller sorts by it.
        self->z = self->transform().position().z;
        EnvironmentParticles::AddFlipper(self.get());
    });
}
