#include "engine/core/Behaviour.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

Behaviour::Behaviour(const Behaviour& other) : Component(other) {}

Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Engine::Current().lifecycle().EnabledChanged(*this);
}

} // namespace engine
