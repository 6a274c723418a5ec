#pragma once

namespace engine {

/// Adds the scenes of the project settings ("ProjectSettings/Scenes": {"scenes": [names in
/// build order]}) to the build list; scene i is built from the file "Scenes/<name>.scene.json".
/// Returns how many were added; a missing settings file adds none.
int RegisterSceneFiles();

} // namespace engine
