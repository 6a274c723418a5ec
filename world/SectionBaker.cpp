#include "world/SectionBaker.h"

#include "world/RuleProp.h"
#include "world/WorldBuilder.h"
#include "world/WorldSection.h"

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"

#include <string>

void SectionBaker::BakeLighting(WorldSection& section, bool forceRebake) {
    if (!WorldBuilder::instance) return;
    if (section.lightingBaked && !forceRebake) return;
    section.lightingBaked = true;
    section.GenerateRuleProps();
}

bool SectionBaker::TryRegenerate(WorldSection& section) {
    for (RuleProp* prop : section.gameObject().GetComponentsInChildren<RuleProp>(true)) {
        prop->TearDown();
        prop->Generate();
    }
    DestroyBakeObjects(section);
    return true;
}

void SectionBaker::ThemeTearDown(WorldSection& section) {
    for (RuleProp* prop : section.gameObject().GetComponentsInChildren<RuleProp>(true)) prop->TearDown();
    DestroyBakeObjects(section);
}

void SectionBaker::DestroyBakeObjects(WorldSection& section) {
    for (int i = 0;; ++i) {
        engine::Transform* bake = section.transform().Find("Bake_" + std::to_string(i));
        if (!bake) return;
        engine::Destroy(&bake->gameObject());
    }
}
