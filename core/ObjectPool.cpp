/*
 * Reuses copies of template objects, with one stack of released instances for each template. Init
 * sets up the templates, stacks and checkout counts so that one index fits all three, and maps
 * each template's name to that index. GetObject takes from the stack or instantiates, and
 * ReleaseObject finds the right stack by the instance's name, so an object must keep its name
 * while it is out. Objects are handed out inactive; switching them on is up to the caller.
 */
#include "core/ObjectPool.h"

#include <cstddef>

#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"

bool ObjectPool::Init(std::vector<engine::Ref<engine::GameObject>> templates, bool prewarm) {
    std::unordered_map<std::string, int> lookup;
    for (std::size_t i = 0; i < templates.size(); ++i) {
        if (!templates[i] || !lookup.emplace(templates[i]->name(), static_cast<int>(i)).second) {
            // A null template or a repeated name rejects the whole list and leaves the pool empty,
            // not with its former templates.
            objects.clear();
            indexLookup.clear();
            pool.clear();
            checkoutCounts.clear();
            return false;
        }
    }
    objects = std::move(templates);
    indexLookup = std::move(lookup);
    pool.assign(objects.size(), {});
    checkoutCounts.assign(objects.size(), 0);
    if (prewarm) {
        for (std::size_t i = 0; i < objects.size(); ++i) {
            // Taking one and giving it straight back leaves one pooled instance and a checkout
            // count of 0.
            if (engine::GameObject* instance = GetObject(static_cast<int>(i))) (void)ReleaseObject(*instance);
        }
    }
    return true;
}

bool ObjectPool::Init(const std::vector<std::vector<engine::Ref<engine::GameObject>>>& templateArrays,
                      bool prewarm) {
    std::vector<engine::Ref<engine::GameObject>> all;
    // The arrays are joined in order: with 3 and 2 templates, the second array starts at index 3.
    // Names must differ across all of them.
    for (const auto& templates : templateArrays) all.insert(all.end(), templates.begin(), templates.end());
    return Init(std::move(all), prewarm);
}

engine::GameObject* ObjectPool::GetObject(int index) {
    if (index < 0 || index >= static_cast<int>(objects.size())) return nullptr;
    const auto slot = static_cast<std::size_t>(index);
    auto& stack = pool[slot];
    // An instance destroyed by someone else while pooled is skipped, not handed out.
    while (!stack.empty() && !stack.back()) stack.pop_back();
    engine::GameObject* instance = nullptr;
    if (stack.empty()) {
        const engine::GameObject* original = objects[slot].get();
        if (!original) return nullptr;
        instance = engine::Instantiate(*original);
        // The copy takes the template's exact name, because ReleaseObject looks it up by that
        // name.
        instance->SetName(original->name());
        // Switched on once and off again, so what activation sets off in its components happens
        // before the caller gets it.
        instance->SetActive(true);
        instance->SetActive(false);
    } else {
        instance = stack.back().get();
        stack.pop_back();
        // Detached from the pool's transform, where ReleaseObject had put it.
        instance->transform().SetParent(nullptr, false);
    }
    ++checkoutCounts[slot];
    return instance;
}

engine::GameObject* ObjectPool::GetObject(const std::string& templateName) {
    const int index = GetObjectIndex(templateName);
    return index < 0 ? nullptr : GetObject(index);
}

bool ObjectPool::ReleaseObject(engine::GameObject& instance) {
    const int index = GetObjectIndex(instance.name());
    // An object with an unknown name is refused before anything about it is changed.
    if (index < 0) return false;
    if (instance.activeSelf()) instance.SetActive(false);
    instance.transform().SetParent(&transform(), false);
    // Added at the end, where GetObject takes from, so the last one released is the first reused.
    pool[static_cast<std::size_t>(index)].emplace_back(&instance);
    --checkoutCounts[static_cast<std::size_t>(index)];
    return true;
}

int ObjectPool::GetObjectIndex(const std::string& templateName) const {
    const auto it = indexLookup.find(templateName);
    return it == indexLookup.end() ? -1 : it->second;
}

engine::GameObject* ObjectPool::GetPrefab(const std::string& templateName) const {
    // An unknown name gives -1, which the index overload answers with null.
    return GetPrefab(GetObjectIndex(templateName));
}

engine::GameObject* ObjectPool::GetPrefab(int index) const {
    return index < 0 || index >= static_cast<int>(objects.size()) ? nullptr
                                                                   : objects[static_cast<std::size_t>(index)].get();
}

int ObjectPool::checkoutCount(int index) const {
    return index < 0 || index >= static_cast<int>(checkoutCounts.size())
               ? 0
               : checkoutCounts[static_cast<std::size_t>(index)];
}

int ObjectPool::pooledCount(int index) const {
    return index < 0 || index >= static_cast<int>(pool.size()) ? 0
                                                               : static_cast<int>(pool[static_cast<std::size_t>(index)].size());
}

std::string ObjectPool::LogCounts(const std::string& label) const {
    std::string text = label + ":";
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Pooled and checked-out instances are added up: 2 waiting and 3 in use print as 5. A
        // destroyed template prints as a question mark.
        text += (i == 0 ? " " : ", ") + (objects[i] ? objects[i]->name() : std::string("?")) + "=" +
                std::to_string(pooledCount(static_cast<int>(i)) + checkoutCount(static_cast<int>(i)));
    }
    return text;
}

void ObjectPool::Awake() {
    // Covers templates that were filled in without a call to Init; a pool already set up is left
    // alone. Init takes its list by value, so it can clear `objects` while working on the copy.
    if (!objects.empty() && pool.empty()) (void)Init(objects, false);
}
