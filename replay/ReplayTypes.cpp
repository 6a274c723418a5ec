#include "engine/resources/TypeRegistry.h"
#include "replay/ScreenshotScreen.h"

void RegisterReplayTypes() { engine::TypeRegistry::RegisterComponent<ScreenshotScreen>("ScreenshotScreen"); }
