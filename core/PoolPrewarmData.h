#pragma once

#include <string>
#include <vector>

#include "engine/resources/Asset.h"
#include "engine/resources/Fields.h"

class ObjectPool;

/// What to have ready in one scene pool at the start of a level: a data asset of the folder
/// "<ResourceRoot>/PoolPrewarm". The level's warm-up (`GameManager.BuildPools`) is `WarmAll`.
class PoolPrewarmData : public engine::DataAsset {
public:
    struct Entry {
        /// A template name of the pool.
        std::string name;
        /// How many instances to have ready.
        int instances = 0;

        void VisitFields(engine::FieldVisitor& v) {
            engine::Field(v, "name", name);
            engine::Field(v, "instances", instances);
        }
    };

    /// Name of the scene object that carries the pool.
    std::string poolName;
    std::vector<Entry> values;

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Field(v, "poolName", poolName);
        engine::Field(v, "values", values);
    }

    /// Loads every asset of "<ResourceRoot>/PoolPrewarm" and, asset by asset in name order, warms
    /// each entry in the pool on the scene object named `poolName` (an asset whose object or pool
    /// is missing is skipped).
    static void WarmAll();
    /// Takes up to `instances` instances of the template one at a time, activating each, then
    /// releases them in the order taken: afterwards the pool holds at least `instances` of it.
    /// Nothing for a name the pool does not serve.
    static void Warm(ObjectPool& pool, const std::string& name, int instances);
    /// Authoring: fills `values` from the live pool named `poolName`, one entry for every
    /// template with more than one pooled plus handed-out instance, in template order.
    void ReadPoolState();
};
