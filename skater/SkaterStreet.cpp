/*
 * Answers questions about the street from the player's current section, looked up through
 * Skater::Instance on each call, with a fallback when there is no skater or no suitable section;
 * TowardsPath builds on PathPosition.
 */
#include "skater/SkaterStreet.h"

#include "skater/Skater.h"
#include "world/SkaterWorldSection.h"

glm::vec3 SkaterStreet::Forward(glm::vec3 position) {
    if (const Skater* skater = Skater::Instance)
        if (const SkaterSection* section = skater->currentSection.get()) return section->GetForward(position);
    return {0.0f, 0.0f, 1.0f};
}

glm::vec3 SkaterStreet::PathPosition(glm::vec3 position) {
    if (const Skater* skater = Skater::Instance)
        if (const auto* section = dynamic_cast<const SkaterWorldSection*>(skater->currentSection.get()))
            return section->GetPathPosition(position);
    return position;
}

glm::vec3 SkaterStreet::TowardsPath(glm::vec3 position) {
    const float dx = PathPosition(position).x - position.x;
    // Also covers PathPosition's fallback, which hands back the position itself and so gives
    // exactly 0.
    if (dx == 0.0f) return glm::vec3(0.0f);
    return {dx > 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f};
}
