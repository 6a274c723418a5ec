/*
 * Keeps a process-wide table from type name to factory, filled by Add and read by Make, which runs
 * the stored factory on each call.
 */
#include "engine/animation/StateMachineBehaviour.h"

#include <map>

namespace engine {

namespace {
// Built on first use, so a registration made by a static initialiser elsewhere still finds a
// constructed map. The transparent std::less<> lets Make search with a string_view.
std::map<std::string, StateMachineBehaviour::Factory, std::less<>>& Factories() {
    static std::map<std::string, StateMachineBehaviour::Factory, std::less<>> factories;
    return factories;
}
} // namespace

void StateMachineBehaviour::Add(std::string name, Factory factory) {
    Factories().emplace(std::move(name), std::move(factory));
}

std::unique_ptr<StateMachineBehaviour> StateMachineBehaviour::Make(std::string_view name) {
    auto it = Factories().find(name);
    return it == Factories().end() ? nullptr : it->second();
}

} // namespace engine
