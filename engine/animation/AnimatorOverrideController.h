#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimatorController.h"

namespace engine {

/// A controller that plays another controller's states with some clips replaced, matched by
/// the original clip's name. File: {"$type": "AnimatorOverrideController", "controller": path,
/// "overrides": [{"original": "Idle", "clip": path}]}; code wraps a controller with the
/// constructor and replaces clips with `SetClip`.
class AnimatorOverrideController final : public AnimatorController {
public:
    struct ClipOverride {
        std::string original;
        std::shared_ptr<AnimationClip> clip;
        void VisitFields(FieldVisitor& v);
    };

    AnimatorOverrideController() = default;
    explicit AnimatorOverrideController(std::shared_ptr<AnimatorController> controller);

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override {}

    /// The wrapped controller (possibly another override controller).
    [[nodiscard]] const std::shared_ptr<AnimatorController>& runtimeController() const { return controller_; }

    /// Plays `clip` wherever the wrapped controller plays the clip named `originalName` (null
    /// clip: the original again). False, with nothing changed, when no state plays a clip of
    /// that name.
    bool SetClip(const std::string& originalName, std::shared_ptr<AnimationClip> clip);
    /// The clip that replaces `originalName`; null when none does.
    [[nodiscard]] std::shared_ptr<AnimationClip> GetClip(const std::string& originalName) const;

    [[nodiscard]] const std::vector<AnimatorParameter>& parameters() const override;
    [[nodiscard]] const std::vector<AnimatorLayer>& layers() const override;
    [[nodiscard]] int FindParameter(std::int32_t id) const override;
    [[nodiscard]] const AnimationClip* Resolve(const AnimationClip* original) const override;
    [[nodiscard]] int revision() const override;

private:
    std::shared_ptr<AnimatorController> controller_;
    std::vector<ClipOverride> overrides_;
    int revision_ = 0;
};

} // namespace engine
