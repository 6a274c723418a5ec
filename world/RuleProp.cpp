/*
 * Creates one prop from the first symbol of an axiom and holds on to it until `TearDown`. The held
 * reference makes repeated `Generate` calls harmless, and `OnEnable` only switches an existing
 * prop back on.
 */
#include "world/RuleProp.h"

#include "world/SequenceProducer.h"
#include "world/WorldBuilder.h"

#include "engine/core/Instantiate.h"

void RuleProp::Generate() {
    // A prop that is already there is kept, so the choice is not drawn again.
    if (*prop_) return;
    const GenerationRules* rules = WorldBuilder::GetPropRules();
    if (!rules || !rules->TryGetRule(axiom) || !WorldBuilder::instance) return;
    SequenceProducer producer(*rules, axiom, WorldBuilder::GetPropRulesStateForTheme());
    const auto symbol = producer.GetNextSymbol();
    if (!symbol) return;
    const std::string name(*symbol);
    engine::GameObject* prefab = WorldBuilder::instance->GetPrefab(name);
    if (!prefab) return;
    engine::GameObject* instance = engine::Instantiate(*prefab, &transform());
    instance->SetName(name);
    instance->transform().SetLocalPosition(glm::vec3(0.0f));
    // The quaternion takes w first, so this is the identity rotation.
    instance->transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    instance->SetActive(true);
    *prop_ = instance;
}

void RuleProp::OnEnable() {
    if (engine::GameObject* p = prop_->get(); p && !p->activeSelf()) p->SetActive(true);
}

void RuleProp::TearDown() {
    if (engine::GameObject* p = prop_->get()) engine::Destroy(p);
    *prop_ = nullptr;
}
