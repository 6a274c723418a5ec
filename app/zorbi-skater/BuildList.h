#pragma once

namespace engine {
class SceneManager;
}

/// Registers the game's scenes by build index (0 the splash, 1 "Level", 2 "Home", 3 the bridge,
/// 4 "Animatic") from the content's scene list. Throws engine::LoadError for a malformed list.
void RegisterBuildList(engine::SceneManager& scenes);
