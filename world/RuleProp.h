#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Serializable.h"

#include "world/ResetOnCopy.h"

#include <string>

/// One fixed prop of a section template (a tree, a lamp), picked once from the prop rules with an
/// unseeded generator and kept with the pooled section across reuses; the section bake merges
/// its meshes. Replays do not rebuild this choice.
class RuleProp : public engine::Serializable<RuleProp> {
public:
    /// The prop-rules symbol it expands.
    std::string axiom;
    /// The prop's meshes were merged by the section bake.
    bool isBaked = false;

    void VisitFields(engine::FieldVisitor& v) { engine::Field(v, "axiom", axiom); }

    /// The prop instance, or null.
    [[nodiscard]] engine::GameObject* prop() const { return prop_->get(); }

    /// When there is no prop: takes the first symbol of the axiom's expansion and puts a new
    /// instance of that template (not a pooled one) under this object, named like the template.
    /// Nothing when the axiom yields nothing or names no template.
    void Generate();
    /// Destroys the prop (at the end of the frame) and forgets it.
    void TearDown();

protected:
    void Awake() override { Generate(); }
    void OnEnable() override;

private:
    ResetOnCopy<engine::Ref<engine::GameObject>> prop_;
};
