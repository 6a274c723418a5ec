#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "core/DataSetItem.h"
#include "core/Global.h"
#include "engine/resources/Asset.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Resources.h"

/// An item catalogue: a data asset holding an array of entries (T derives from `DataSetItem`),
/// looked up by id and by index. When the asset is loaded it builds the id lookup once and
/// stamps each entry with its position. Concrete sets add `SET_NAME` and a static `instance()`
/// (see `DataSetInstance`). Main thread only.
template <class T>
class InstancedDataSet : public engine::DataAsset {
public:
    /// The entries, in editor order.
    std::vector<T> data;
    /// Entry id to array index; built once when the asset is loaded. A repeated id maps to its
    /// last occurrence.
    std::unordered_map<std::string, int> indexLookup;

    /// The data asset of type `Set` at `<ResourceRoot>/Datasets/<folderName>`, or null when
    /// there is none (or the file names another type).
    template <class Set>
    [[nodiscard]] static std::shared_ptr<Set> LoadInstance(std::string_view folderName) {
        return engine::Resources::Load<Set>(Global::ResourceRoot() + "/Datasets/" + std::string(folderName));
    }

    /// Number of entries.
    [[nodiscard]] int Length() const { return static_cast<int>(data.size()); }
    /// The entry at `index`, or null outside the array.
    [[nodiscard]] T* GetData(int index) {
        return index >= 0 && index < Length() ? &data[static_cast<std::size_t>(index)] : nullptr;
    }
    [[nodiscard]] const T* GetData(int index) const {
        return index >= 0 && index < Length() ? &data[static_cast<std::size_t>(index)] : nullptr;
    }
    /// The entry with that id, or null when the id is unknown.
    [[nodiscard]] T* GetData(const std::string& id) { return GetData(GetIndex(id)); }
    [[nodiscard]] const T* GetData(const std::string& id) const { return GetData(GetIndex(id)); }
    /// The entry's index, -1 when the id is unknown.
    [[nodiscard]] int GetIndex(const std::string& id) const {
        const auto it = indexLookup.find(id);
        return it == indexLookup.end() ? -1 : it->second;
    }
    /// The id of the entry at `index`; empty outside the array.
    [[nodiscard]] std::string GetID(int index) const {
        return index >= 0 && index < Length() ? data[static_cast<std::size_t>(index)].ID : std::string();
    }
    /// A new array of the ids in data order; with activeOnly only those of active entries.
    [[nodiscard]] std::vector<std::string> GetIDs(bool activeOnly) const {
        std::vector<std::string> ids;
        for (const T& item : data)
            if (Counted(item, activeOnly)) ids.push_back(item.ID);
        return ids;
    }
    /// A new array of the indices in data order; with activeOnly only those of active entries.
    [[nodiscard]] std::vector<int> GetIndices(bool activeOnly) const {
        std::vector<int> indices;
        for (const T& item : data)
            if (Counted(item, activeOnly)) indices.push_back(item.index);
        return indices;
    }
    /// A new array of the entries in data order; with activeOnly only the active ones. The
    /// pointers stay valid for the life of the set.
    [[nodiscard]] std::vector<T*> GetValues(bool activeOnly) {
        std::vector<T*> values;
        for (T& item : data)
            if (Counted(item, activeOnly)) values.push_back(&item);
        return values;
    }
    /// The entry array itself.
    [[nodiscard]] std::vector<T>& values() { return data; }

    void VisitFields(engine::FieldVisitor& v) override { engine::Field(v, "data", data); }

    /// Builds the lookup and stamps the indices (once), then calls `OnLoaded`.
    void OnEnable() override {
        if (data.empty() || !indexLookup.empty()) return;
        indexLookup.reserve(data.size());
        for (std::size_t i = 0; i < data.size(); ++i) {
            indexLookup[data[i].ID] = static_cast<int>(i);
            data[i].index = static_cast<int>(i);
        }
        OnLoaded();
    }

protected:
    /// Once, after the lookup was built.
    virtual void OnLoaded() {}

private:
    static bool Counted(const T& item, bool activeOnly) { return !activeOnly || item.active; }
};

/// The lazily loaded instance of a concrete data set `Set` (which names `SET_NAME`): loaded on
/// the first read, cached only when the asset is of exactly that class, so a missing or wrong
/// asset is tried again on the next read.
template <class Set>
class DataSetInstance {
public:
    [[nodiscard]] static Set* Get() {
        if (!cached_) {
            auto loaded = Set::template LoadInstance<Set>(Set::SET_NAME);
            if (loaded && typeid(*loaded) == typeid(Set)) cached_ = std::move(loaded);
        }
        return cached_.get();
    }
    /// Drops the cached instance (tests, or a changed resource root).
    static void Forget() { cached_.reset(); }

private:
    static inline std::shared_ptr<Set> cached_;
};
