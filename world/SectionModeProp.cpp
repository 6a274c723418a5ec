#include "world/SectionModeProp.h"

#include "world/RuleTextReader.h"
#include "world/WorldBuilder.h"

#include "engine/core/GameObject.h"

#include <vector>

void SectionModeProp::Awake() {
    modeRequirementFlags = {};
    const GenerationRules* rules = WorldBuilder::GetRules();
    if (!rules) return;
    std::vector<std::string> names;
    for (std::string_view token : RuleTextReader::Split(modeRequirements)) names.emplace_back(token);
    modeRequirementFlags = rules->GetModeFlags(names);
}

void SectionModeProp::OnEnable() {
    if (*section_) return;
    WorldSection* owner = gameObject().GetComponentInParent<WorldSection>();
    if (!owner) return;
    *section_ = owner;
    engine::Ref<SectionModeProp> self(this);
    owner->OnTearDown([self] {
        if (self) self->TearDown();
    });
    owner->OnGenerate([self](SeededRandom&) {
        if (self) self->Generate();
    });
}

void SectionModeProp::Generate() {
    WorldSection* owner = section_->get();
    if (owner && !modeRequirementFlags.SatisfiedBy(owner->modeFlags)) gameObject().SetActive(false);
}

void SectionModeProp::TearDown() {
    // Shown before the section is forgotten: in a section torn down while active, an enable
    // without a section would register again on the section being torn down, for ever.
    if (!gameObject().activeSelf()) gameObject().SetActive(true);
    *section_ = nullptr;
}
