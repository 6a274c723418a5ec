#include "engine/resources/TypeRegistry.h"
#include "world/WorldBuilder.h"

void RegisterWorldTypes() { engine::TypeRegistry::RegisterComponent<WorldBuilder>("WorldBuilder"); }
