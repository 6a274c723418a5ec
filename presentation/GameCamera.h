#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/resources/Fields.h"
#include "engine/render/Camera.h"
#include "engine/resources/Serializable.h"

/// The follow camera rig. Its intro plays shot A, then shot B; `onShotBStart` marks the
/// moment the player takes control.
class GameCamera : public engine::Serializable<GameCamera> {
public:
    void VisitFields(engine::FieldVisitor& v) {
        engine::Field(v, "shotALength", shotALength);
        engine::Field(v, "gameCamera", gameCamera);
    }

    /// The rig; may be absent, and callers then skip it.
    static inline GameCamera* Instance = nullptr;
    /// Raised when the intro switches from shot A to shot B, or at once when it is skipped.
    static inline engine::Event<> onShotBStart;

    /// The rig's camera (below it); the level applies its layer cull distances to it.
    engine::Ref<engine::Camera> gameCamera;
    /// Seconds of shot A before shot B starts.
    float shotALength = 2.0f;
    /// The point the camera looks at (`Skater::Instance`'s camera target, taken by `Init`).
    engine::Ref<engine::Transform> cameraTarget;

    /// Takes the skater's camera target and snaps to it; once per level load.
    void Init();
    /// Switches the rig on and plays its intro: with `introSkipped` straight from shot B.
    void Activate(bool introSkipped);
    /// Switches the rig's object off (crash and replay states).
    void Deactivate();
    /// Switches the rig on at the pose (after a revive).
    void Reset(glm::vec3 position, glm::quat rotation);

protected:
    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }
    void Update() override;

private:
    float introTimer_ = 0;
    bool introComplete_ = true;
    bool introRunning_ = false;  // shot A plays, from `Activate` on
};
