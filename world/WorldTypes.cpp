// The content types of the world folder, by the names content files use.

#include "world/RandomProp.h"
#include "world/RandomPropField.h"
#include "world/RuleProp.h"
#include "world/SectionModeProp.h"
#include "world/SkaterWorldSection.h"
#include "world/ThemeInfo.h"
#include "world/WorldBuilder.h"
#include "world/WorldSection.h"

#include "engine/resources/TypeRegistry.h"

void RegisterWorldTypes() {
    using engine::TypeRegistry;
    TypeRegistry::RegisterComponent<WorldBuilder>("WorldBuilder");
    TypeRegistry::RegisterComponent<WorldSection>("WorldSection");
    TypeRegistry::RegisterComponent<SkaterWorldSection>("SkaterWorldSection");
    TypeRegistry::RegisterComponent<SectionModeProp>("SectionModeProp");
    TypeRegistry::RegisterComponent<RandomProp>("RandomProp");
    TypeRegistry::RegisterComponent<RandomPropField>("RandomPropField");
    TypeRegistry::RegisterComponent<RuleProp>("RuleProp");
    TypeRegistry::RegisterAsset<ThemeInfo>("ThemeInfo");
}
