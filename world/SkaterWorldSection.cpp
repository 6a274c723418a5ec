#include "world/SkaterWorldSection.h"

#include <glm/geometric.hpp>

#include <algorithm>

void SkaterWorldSection::VisitFields(engine::FieldVisitor& v) {
    WorldSection::VisitFields(v);
    engine::Field(v, "configOverride", configOverride);
}

void SkaterWorldSection::Setup() {
    WorldSection::Setup();
    if (!startPoint || !endPoint) return;
    const glm::vec3 along = endPoint->position() - startPoint->position();
    if (glm::length(along) > 0.0f) sectionDirection = glm::normalize(along);
}

float SkaterWorldSection::SectionProgress(glm::vec3 position) const {
    if (!startPoint || sectionLength <= 0.0f) return 0.0f;
    const float progress = glm::dot(position - startPoint->position(), sectionDirection) / sectionLength;
    return std::max(progress, 0.0f);
}

glm::vec3 SkaterWorldSection::GetPathPosition(glm::vec3 position) const {
    if (!startPoint || !endPoint) return position;
    const float t = std::min(SectionProgress(position), 1.0f);
    return startPoint->position() + (endPoint->position() - startPoint->position()) * t;
}

glm::vec3 SkaterWorldSection::GetForward(glm::vec3 position) const {
    (void)position;
    return sectionDirection;
}
