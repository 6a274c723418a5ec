#pragma once

#include "engine/resources/Serializable.h"

/// The bridge scene's component: frees what the last scene left and loads the next one.
class BridgeScene : public engine::Serializable<BridgeScene> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    /// The scene the bridge loads: 1 (the level) at process start.
    static inline int nextScene = 1;
    /// The bridge's build index.
    static constexpr int BUILD_INDEX = 3;

    /// Remembers `sceneIndex` and loads the bridge scene.
    static void LoadNextScene(int sceneIndex);

protected:
    void Start() override;
};
