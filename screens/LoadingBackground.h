#pragma once

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class Sprite;
class UIImage;
} // namespace engine

/// The slideshow behind a level load: the shared loading pictures one after another, every
/// `screenDuration` seconds, in an order reshuffled at the start of each pass through them. The
/// pictures, the order and the position in it last for the process, so the next load goes on
/// where the last one stopped.
class LoadingBackground : public engine::Serializable<LoadingBackground> {
public:
    static constexpr const char* RESOURCE_PATH = "Common/LoadingScreens";
    /// The home scene's root that holds the slideshow and outlives the loads into a level.
    static constexpr const char* SCREEN_OBJECT = "LoadingScreen";

    void VisitFields(engine::FieldVisitor& v);

    static std::vector<std::shared_ptr<engine::Sprite>> screens;
    static int index;

    float screenDuration = 2.0f;

    /// Forgets the process's pictures and position (for tests).
    static void ResetForTests();

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    static void Shuffle();

    engine::Ref<engine::UIImage> display_;
    float openTime_ = 0;
    float nextScreenTime_ = 0;
};
