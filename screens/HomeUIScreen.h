#pragma once

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class CanvasGroup;
}

class HomeMainScreen;

/// A panel of the camera-rig home menu. It finds its canvas group and the `HomeMainScreen`
/// among its parents on first use; panels with content of their own override `Init` and
/// `SetContextIndex`, which do nothing here.
class HomeUIScreen : public engine::Serializable<HomeUIScreen> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    virtual void Init() {}
    virtual void SetContextIndex(int index) { (void)index; }

    /// Whether the panel's controls take input (its canvas group's `interactable`).
    void EnableInteraction(bool on);
    /// The panel's canvas group alpha.
    void SetAlpha(float alpha);

    /// The menu this panel belongs to; null when it is not below one.
    [[nodiscard]] HomeMainScreen* home();

private:
    engine::CanvasGroup* Group();
    void Cache();

    bool cached_ = false;
    engine::Ref<engine::CanvasGroup> canvasGroup_;
    engine::Ref<HomeMainScreen> home_;
};
