/*
 * Keeps the enabled lights in a shared list and chooses the main one from it. OnEnable appends and
 * OnDisable removes without reordering, so a light that is switched off and on again moves behind
 * the others.
 */
#include "engine/render/Light.h"

#include <algorithm>

#include "engine/render/RenderSettings.h"
#include "engine/resources/Fields.h"

namespace engine {
namespace {
std::vector<Light*>& Enabled() {
    static std::vector<Light*> list;
    return list;
}
} // namespace

Light* Light::main() {
    // The chosen sun is returned whatever its type; only the fallback below tests for Directional.
    if (Light* sun = RenderSettings::sun.get(); sun && sun->isActiveAndEnabled()) return sun;
    for (Light* l : Enabled())
        if (l->type == LightType::Directional) return l;
    return nullptr;
}

void Light::VisitFields(FieldVisitor& v) {
    // In templates a component's "type" key names the component, so the kind is "lightType".
    Field(v, "lightType", type);
    Field(v, "color", color);
    Field(v, "intensity", intensity);
    Field(v, "range", range);
}

void Light::OnEnable() { Enabled().push_back(this); }

void Light::OnDisable() {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

} // namespace engine
