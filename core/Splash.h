#pragma once

#include <memory>

#include "engine/core/Ref.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Serializable.h"
#include "engine/scene/SceneManager.h"

namespace engine {
class AudioSource;
}

/// The splash scene's component: it runs the start of the process (profile, application
/// object), plays the splash and loads the home scene behind it, activating it when the splash
/// animation has ended.
class Splash : public engine::Serializable<Splash> {
public:
    void VisitFields(engine::FieldVisitor& v) { engine::Field(v, "animationLength", animationLength); }

    /// The scene the splash opens: 2 (home) at process start.
    static inline int nextScene = 2;

    /// Seconds of unscaled time the splash animation runs before its end event
    /// (`LoadNextScene`); the engine has no animator to raise it yet.
    float animationLength = 2.0f;
    bool animComplete = false;

    /// The end of the splash animation: the pending load may activate.
    void LoadNextScene();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnSceneLoaded(engine::Scene& scene);

    std::shared_ptr<engine::SceneLoadOperation> sceneLoad_;
    engine::Ref<engine::AudioSource> sound_;
    int sceneLoadedHandler_ = 0;
    float elapsed_ = 0;
};
