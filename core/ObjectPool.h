#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Serializable.h"

/// Inactive instances of a fixed set of templates, taken and given back instead of being created
/// and destroyed while the game runs. The pool knows an instance's template only by the
/// instance's name, which is always the template's name: never rename a pooled instance.
/// Released instances are children of the pool's object. Main thread only.
class ObjectPool : public engine::Serializable<ObjectPool> {
public:
    ObjectPool() = default;
    /// A copy serves the same templates with empty stacks of its own (the original's instances
    /// stay the original's).
    ObjectPool(const ObjectPool& other) : engine::Serializable<ObjectPool>(other), objects(other.objects) {}

    /// The templates served; set in a content file or given to `Init`.
    std::vector<engine::Ref<engine::GameObject>> objects;

    /// Serves `templates`: one empty stack each, counts at 0. With prewarm, one instance of each
    /// template is taken and released at once. False (and the pool serves nothing) when two
    /// templates share a name or a template is missing.
    [[nodiscard]] bool Init(std::vector<engine::Ref<engine::GameObject>> templates, bool prewarm);
    /// The arrays concatenated in order, then `Init`.
    [[nodiscard]] bool Init(const std::vector<std::vector<engine::Ref<engine::GameObject>>>& templateArrays,
                            bool prewarm);

    /// An inactive instance of template `index`, at the scene's root (a popped one keeps its local
    /// pose as its world pose); a new one when none is pooled, named exactly like the template and
    /// activated and deactivated once so its creation-time work runs here. The caller activates
    /// it. Null for an index the pool does not serve.
    engine::GameObject* GetObject(int index);
    /// The same by template name; null when the pool has no template of that name.
    engine::GameObject* GetObject(const std::string& templateName);
    /// Deactivates the instance when it is active, parents it under the pool's object (keeping
    /// its local pose) and stacks it. False, changing nothing, when its name is no template of
    /// this pool.
    [[nodiscard]] bool ReleaseObject(engine::GameObject& instance);

    /// The template's index, or -1.
    [[nodiscard]] int GetObjectIndex(const std::string& templateName) const;
    /// The template itself, or null.
    [[nodiscard]] engine::GameObject* GetPrefab(const std::string& templateName) const;
    [[nodiscard]] engine::GameObject* GetPrefab(int index) const;

    /// Instances of template `index` handed out and not yet released.
    [[nodiscard]] int checkoutCount(int index) const;
    /// Instances of template `index` waiting in the pool.
    [[nodiscard]] int pooledCount(int index) const;
    /// Pooled plus handed-out instances of every template, as text ("<label>: name=count, ...").
    [[nodiscard]] std::string LogCounts(const std::string& label) const;

    void VisitFields(engine::FieldVisitor& v) { engine::Field(v, "objects", objects); }

protected:
    /// Serves the templates set in the content file, without prewarm.
    void Awake() override;

private:
    std::unordered_map<std::string, int> indexLookup;
    std::vector<std::vector<engine::Ref<engine::GameObject>>> pool;
    std::vector<int> checkoutCounts;
};
