/*
 * Fills the overlay's texts from the player's skater and drops markers behind him. `Update`
 * reaches the movement through the game manager and the skater; if a link is null, it leaves the
 * texts as they were and places no marker. A text that is not assigned is skipped on its own.
 */
#include "core/UIDebug.h"

#include <fmt/format.h>

#include "core/GameManager.h"
#include "core/SkaterDebugState.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"
#include "skater/SkateController.h"
#include "skater/Skater.h"
#include "world/SkaterWorldSection.h"
#include "world/WorldBuilder.h"

void UIDebug::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "speedFactor", speedFactor);
    engine::Field(v, "time", time);
    engine::Field(v, "slope", slope);
    engine::Field(v, "seed", seed);
    engine::Field(v, "sectionName", sectionName);
}

void UIDebug::Update() {
    const GameManager* manager = GameManager::instance;
    const Skater* skater = manager != nullptr ? manager->skater.get() : nullptr;
    const SkateController* movement = skater != nullptr ? skater->movement.get() : nullptr;
    if (movement == nullptr) return;
    if (engine::Text* t = speedFactor.get()) t->SetText(fmt::format("Speed: {:.1f}%", movement->GetSpeedFactor() * 100.0f));
    if (engine::Text* t = slope.get()) t->SetText(fmt::format("Slope: {:.2f}\u00b0", movement->boardSlope()));
    if (engine::Text* t = seed.get()) t->SetText(fmt::format("Seed: {}", WorldBuilder::rngSeed));
    if (engine::Text* t = sectionName.get()) {
        // The cast gives null both when there is no section and when it is of another type; both
        // show "None".
        const auto* section = dynamic_cast<const SkaterWorldSection*>(skater->currentSection.get());
        t->SetText(section != nullptr ? section->gameObject().name() : "None");
    }
    if (engine::Time::time() >= nextMarkerTime_) {
        // Counted from now, not from the missed mark: a mark due at 2.0 but placed at 2.3 puts the
        // next at 3.3, so a long frame causes no burst.
        nextMarkerTime_ = engine::Time::time() + MARKER_INTERVAL;
        engine::GameObject* marker = engine::GameObject::Create("SkaterDebugState");
        marker->transform().SetPosition(skater->transform().position());
        auto* state = marker->AddComponent<SkaterDebugState>();
        state->boardSlope = movement->boardSlope();
        state->speed = movement->forwardSpeed();
    }
}
