/*
 * Creates the graph on demand; Awake sets instance_, not this method.
 */
#include "core/DebugGraph.h"

#include "engine/core/GameObject.h"

DebugGraph* DebugGraph::GetInstance() {
    if (instance_ == nullptr) engine::GameObject::Create("DebugGraph")->AddComponent<DebugGraph>();
    return instance_;
}
