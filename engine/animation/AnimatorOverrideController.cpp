/*
 * Plays a wrapped controller with some of its clips replaced. Parameters, layers and parameter
 * lookups pass straight through to the wrapped controller; Resolve is where the replacement
 * happens. SetClip edits the list that Resolve searches and raises a counter, and revision adds
 * that counter to the wrapped controller's so that animators know to rebind. With nothing wrapped,
 * there are no parameters or layers and SetClip refuses.
 */
#include "engine/animation/AnimatorOverrideController.h"

#include <algorithm>

#include "engine/resources/Fields.h"

namespace engine {

namespace {
// The accessors return references, so the empty case needs objects that outlive the call.
const std::vector<AnimatorParameter> kNoParameters;
const std::vector<AnimatorLayer> kNoLayers;
} // namespace

void AnimatorOverrideController::ClipOverride::VisitFields(FieldVisitor& v) {
    Field(v, "original", original);
    Field(v, "clip", clip);
}

AnimatorOverrideController::AnimatorOverrideController(std::shared_ptr<AnimatorController> controller)
    : controller_(std::move(controller)) {}

void AnimatorOverrideController::VisitFields(FieldVisitor& v) {
    DataAsset::VisitFields(v);
    Field(v, "controller", controller_);
    Field(v, "overrides", overrides_);
}

bool AnimatorOverrideController::SetClip(const std::string& originalName, std::shared_ptr<AnimationClip> clip) {
    if (!controller_) return false;
    const auto clips = controller_->originalClips();
    // Checks against the clips before replacement, so a clip that is already replaced still goes
    // by its original name.
    if (std::none_of(clips.begin(), clips.end(), [&](const AnimationClip* c) { return c->name() == originalName; }))
        return false;
    auto it = std::find_if(overrides_.begin(), overrides_.end(),
                           [&](const ClipOverride& o) { return o.original == originalName; });
    // A null clip is stored as an entry too; Resolve passes over it.
    if (it == overrides_.end()) {
        overrides_.push_back({originalName, std::move(clip)});
    } else if (it->clip == clip) {
        return true;  // the same replacement again: nothing to rebind
    } else {
        it->clip = std::move(clip);
    }
    ++revision_;
    return true;
}

std::shared_ptr<AnimationClip> AnimatorOverrideController::GetClip(const std::string& originalName) const {
    for (const ClipOverride& o : overrides_)
        if (o.original == originalName) return o.clip;
    return nullptr;
}

const std::vector<AnimatorParameter>& AnimatorOverrideController::parameters() const {
    return controller_ ? controller_->parameters() : kNoParameters;
}

const std::vector<AnimatorLayer>& AnimatorOverrideController::layers() const {
    return controller_ ? controller_->layers() : kNoLayers;
}

int AnimatorOverrideController::FindParameter(std::int32_t id) const {
    return controller_ ? controller_->FindParameter(id) : -1;
}

const AnimationClip* AnimatorOverrideController::Resolve(const AnimationClip* original) const {
    if (!original) return nullptr;
    // Own entries win over those of a wrapped override controller, which is asked with the same
    // original clip.
    for (const ClipOverride& o : overrides_)
        if (o.clip && o.original == original->name()) return o.clip.get();
    return controller_ ? controller_->Resolve(original) : original;
}

int AnimatorOverrideController::revision() const {
    // Both parts grow, so a change at either level shows: 2 here and 3 below give 5, and one more
    // SetClip on either gives 6.
    return revision_ + (controller_ ? controller_->revision() : 0);
}

} // namespace engine
