// The content types of the street's props and traffic, by the names content files use.

#include "engine/animation/StateMachineBehaviour.h"
#include "engine/resources/TypeRegistry.h"
#include "world/traffic/Bystander.h"
#include "world/traffic/CrowdController.h"
#include "world/traffic/Destructible.h"
#include "world/traffic/MeshShadow.h"
#include "world/traffic/PathNode.h"
#include "world/traffic/PathWalker.h"
#include "world/traffic/PedestrianAttachment.h"
#include "world/traffic/PedestrianController.h"
#include "world/traffic/PedestrianStateMachineBehavior.h"
#include "world/traffic/SectionRigidBody.h"
#include "world/traffic/SplineObject.h"
#include "world/traffic/SplineObjectSpacer.h"
#include "world/traffic/Tram.h"
#include "world/traffic/TriggerEnable.h"
#include "world/traffic/TriggerZone.h"
#include "world/traffic/Vehicle.h"
#include "world/traffic/DestructiblePart.h"
#include "world/traffic/ExplosionTrigger.h"
#include "world/traffic/ProjectorShadow.h"
#include "world/traffic/PropExplosion.h"
#include "world/traffic/PropImpactEffect.h"
#include "world/traffic/ShadowScaler.h"
#include "world/traffic/VehicleControlNode.h"
#include "world/traffic/VehiclePassenger.h"
#include "world/traffic/VehicleSpawner.h"
#include "world/traffic/VehicleWheel.h"
#include "world/traffic/VehicleWheelParked.h"

// Binds each class to the string that content uses for it. The strings are data, not code:
// renaming a class must leave its string alone, or content written with the old name no longer
// matches.
void RegisterTrafficTypes() {
    using engine::TypeRegistry;
    TypeRegistry::RegisterComponent<SectionRigidBody>("SectionRigidBody");
    TypeRegistry::RegisterComponent<Destructible>("Destructible");
    TypeRegistry::RegisterComponent<DestructiblePart>("DestructiblePart");
    TypeRegistry::RegisterComponent<PropExplosion>("PropExplosion");
    TypeRegistry::RegisterComponent<ExplosionTrigger>("ExplosionTrigger");
    TypeRegistry::RegisterComponent<PropImpactEffect>("PropImpactEffect");
    TypeRegistry::RegisterComponent<ProjectorShadow>("ProjectorShadow");
    TypeRegistry::RegisterComponent<ShadowScaler>("ShadowScaler");
    // Tram looks this type up under its HornSensor child, and vehicle sensors carry it too, so
    // content must be able to name it on child objects.
    TypeRegistry::RegisterComponent<TriggerZone>("TriggerZone");
    TypeRegistry::RegisterComponent<TriggerEnable>("TriggerEnable");
    TypeRegistry::RegisterComponent<MeshShadow>("MeshShadow");
    TypeRegistry::RegisterComponent<PathWalker>("PathWalker");
    // The settings content can give this type are the ones its VisitFields lists; the remembered
    // copies with a trailing underscore are not among them.
    TypeRegistry::RegisterComponent<SplineObject>("SplineObject");
    // Registered although it switches itself off in the game, because section templates still
    // carry it and its offsets are read in metres.
    TypeRegistry::RegisterComponent<SplineObjectSpacer>("SplineObjectSpacer");
    TypeRegistry::RegisterComponent<PathNode>("PathNode");
    TypeRegistry::RegisterComponent<VehicleSpawner>("VehicleSpawner");
    // Sits beside a SplineObject on the same object, which supplies the node's place on the lane,
    // so both names are needed to author a node.
    TypeRegistry::RegisterComponent<VehicleControlNode>("VehicleControlNode");
    TypeRegistry::RegisterComponent<Vehicle>("Vehicle");
    TypeRegistry::RegisterComponent<VehicleWheel>("VehicleWheel");
    TypeRegistry::RegisterComponent<VehiclePassenger>("VehiclePassenger");
    TypeRegistry::RegisterComponent<VehicleWheelParked>("VehicleWheelParked");
    // Its VisitFields is empty: content supplies just the name, and the bell and sensor are found
    // by child name at Awake.
    TypeRegistry::RegisterComponent<Tram>("Tram");
    TypeRegistry::RegisterComponent<PedestrianController>("PedestrianController");
    TypeRegistry::RegisterComponent<CrowdController>("CrowdController");
    TypeRegistry::RegisterComponent<PedestrianAttachment>("PedestrianAttachment");
    TypeRegistry::RegisterComponent<Bystander>("Bystander");
    // A state machine behaviour is not a component, so it goes through its own base class's
    // Register rather than the component registry.
    engine::StateMachineBehaviour::Register<PedestrianStateMachineBehavior>("PedestrianStateMachineBehavior");
}
