/*
 * Registers three replay components with the engine's type registry, each under a string that
 * matches its class name.
 */
#include "engine/resources/TypeRegistry.h"
#include "replay/RecordingIndicator.h"
#include "replay/ScreenShotCameraController.h"
#include "replay/ScreenshotScreen.h"

void RegisterReplayTypes() {
    engine::TypeRegistry::RegisterComponent<ScreenShotCameraController>("ScreenShotCameraController");
    engine::TypeRegistry::RegisterComponent<ScreenshotScreen>("ScreenshotScreen");
    engine::TypeRegistry::RegisterComponent<RecordingIndicator>("RecordingIndicator");
}
