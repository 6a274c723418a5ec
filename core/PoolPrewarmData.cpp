/*
 * Fills scene pools ahead of play from data assets, and can write such an asset's entries from a
 * live pool. Both directions find the pool through the scene object named in the asset.
 */
#include "core/PoolPrewarmData.h"

#include "core/Global.h"
#include "core/ObjectPool.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"

void PoolPrewarmData::WarmAll() {
    for (const auto& asset : engine::Resources::LoadAll<PoolPrewarmData>(Global::ResourceRoot() + "/PoolPrewarm")) {
        engine::GameObject* holder = engine::GameObject::Find(asset->poolName);
        ObjectPool* pool = holder ? holder->GetComponent<ObjectPool>() : nullptr;
        if (!pool) continue;
        for (const Entry& entry : asset->values) Warm(*pool, entry.name, entry.instances);
    }
}

void PoolPrewarmData::Warm(ObjectPool& pool, const std::string& name, int instances) {
    std::vector<engine::GameObject*> taken;
    // All instances are held until the loop ends. Releasing each at once would let the pool hand
    // out the same one again, and asking for 3 could leave only one ready.
    for (int i = 0; i < instances; ++i) {
        engine::GameObject* instance = pool.GetObject(name);
        if (!instance) break;
        instance->SetActive(true);
        taken.push_back(instance);
    }
    for (engine::GameObject* instance : taken) (void)pool.ReleaseObject(*instance);
}

void PoolPrewarmData::ReadPoolState() {
    engine::GameObject* holder = engine::GameObject::Find(poolName);
    ObjectPool* pool = holder ? holder->GetComponent<ObjectPool>() : nullptr;
    if (!pool) return;
    // Cleared only once the pool is found, so a missing pool leaves the authored entries alone.
    values.clear();
    for (int i = 0; i < static_cast<int>(pool->objects.size()); ++i) {
        // With 2 pooled and 3 handed out the entry asks for 5; a template with a single instance
        // gets no entry.
        const int count = pool->pooledCount(i) + pool->checkoutCount(i);
        if (count > 1 && pool->GetPrefab(i)) values.push_back(Entry{pool->GetPrefab(i)->name(), count});
    }
}
