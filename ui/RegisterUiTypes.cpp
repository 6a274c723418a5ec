// The interface's content types, by the names content files use.

#include "engine/resources/TypeRegistry.h"
#include "ui/InputManager.h"

void RegisterUiTypes() {
    engine::TypeRegistry::RegisterComponent<InputManager>("InputManager");
}
