// The content types of the world folder, by the names content files use.

#include "world/Crow.h"
#include "world/CrowSpawner.h"
#include "world/CrowTrigger.h"
#include "world/EnvironmentParticles.h"
#include "world/EnvironmentParticlesFlipper.h"
#include "world/GetScrollMaterial.h"
#include "world/LightOscillator.h"
#include "world/MaterialScrollController.h"
#include "world/MeshGradient.h"
#include "world/OscillatingMover.h"
#include "world/RotateEffect.h"
#include "world/Rotator.h"
#include "world/TransformOscillator.h"
#include "world/RandomProp.h"
#include "world/RandomPropField.h"
#include "world/RuleProp.h"
#include "world/SectionModeProp.h"
#include "world/SectionPath.h"
#include "world/SkaterWorldSection.h"
#include "world/SkaterThemeInfo.h"
#include "world/ThemeButton.h"
#include "world/ThemeInfo.h"
#include "world/ThemeInfoSet.h"
#include "world/ThemeSelector.h"
#include "world/VertexBakeConfig.h"
#include "world/WorldBuilder.h"
#include "world/baking/BakedPropMesh.h"
#include "world/baking/LodFilter.h"
#include "world/baking/SkinnedMeshBaker.h"
#include "world/baking/VertexFilterSettings.h"

#include "engine/resources/TypeRegistry.h"

// Ties the type names written in content files to the C++ classes that are created for them. The
// string is the contract with the content: a class may be renamed freely as long as its string
// stays, while a changed string breaks each file that uses it. It has to run before content naming
// these types is loaded. A new type needs its include above and one line here, registered as a
// component if it sits on a game object and as an asset if it is data that others refer to.
void RegisterWorldTypes() {
    using engine::TypeRegistry;
    TypeRegistry::RegisterComponent<WorldBuilder>("WorldBuilder");
    TypeRegistry::RegisterComponent<SectionPath>("SectionPath");
    // Section templates name this type, not `WorldSection`, which has no entry of its own. Code
    // that only needs the base still finds it with `GetComponent<WorldSection>`.
    TypeRegistry::RegisterComponent<SkaterWorldSection>("SkaterWorldSection");
    TypeRegistry::RegisterComponent<SectionModeProp>("SectionModeProp");
    TypeRegistry::RegisterComponent<RandomProp>("RandomProp");
    TypeRegistry::RegisterComponent<RandomPropField>("RandomPropField");
    TypeRegistry::RegisterComponent<RuleProp>("RuleProp");
    // From here to the filter settings come assets, which are not attached to objects.
    TypeRegistry::RegisterAsset<ThemeInfo>("ThemeInfo");
    TypeRegistry::RegisterAsset<SkaterThemeInfo>("SkaterThemeInfo");
    TypeRegistry::RegisterAsset<ThemeInfoSet>("ThemeInfoSet");
    // The type that the "bakeConfig" field of a `BakedPropMesh` refers to, so a baked prop in
    // content depends on both registrations.
    TypeRegistry::RegisterAsset<VertexBakeConfig>("VertexBakeConfig");
    TypeRegistry::RegisterAsset<VertexFilterSettings>("VertexFilterSettings");
    TypeRegistry::RegisterComponent<BakedPropMesh>("BakedPropMesh");
    TypeRegistry::RegisterComponent<LodFilter>("LodFilter");
    TypeRegistry::RegisterComponent<SkinnedMeshBaker>("SkinnedMeshBaker");
    TypeRegistry::RegisterComponent<EnvironmentParticlesFlipper>("EnvironmentParticlesFlipper");
    TypeRegistry::RegisterComponent<EnvironmentParticles>("EnvironmentParticles");
    TypeRegistry::RegisterComponent<TransformOscillator>("TransformOscillator");
    TypeRegistry::RegisterComponent<OscillatingMover>("OscillatingMover");
    TypeRegistry::RegisterComponent<Rotator>("Rotator");
    TypeRegistry::RegisterComponent<RotateEffect>("RotateEffect");
    TypeRegistry::RegisterComponent<LightOscillator>("LightOscillator");
    TypeRegistry::RegisterComponent<MeshGradient>("MeshGradient");
    TypeRegistry::RegisterComponent<MaterialScrollController>("MaterialScrollController");
    TypeRegistry::RegisterComponent<GetScrollMaterial>("GetScrollMaterial");
    TypeRegistry::RegisterComponent<CrowSpawner>("CrowSpawner");
    TypeRegistry::RegisterComponent<Crow>("Crow");
    TypeRegistry::RegisterComponent<CrowTrigger>("CrowTrigger");
    TypeRegistry::RegisterComponent<ThemeSelector>("ThemeSelector");
    TypeRegistry::RegisterComponent<ThemeButton>("ThemeButton");
}
