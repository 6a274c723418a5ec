#pragma once

#include <unordered_map>

#include "engine/core/Ref.h"

namespace engine {

class Object;

/// Pairs each object and component of a cloned tree with its copy, so a copy's references into
/// its own tree can point at the copy (`Component::RemapReferences`).
class CloneMap {
public:
    void Add(const Object& original, Object& copy) { map_[&original] = &copy; }
    /// The copy of `original`, or `original` itself when it lies outside the cloned tree.
    template <class T>
    [[nodiscard]] T* Map(T* original) const {
        if (!original) return nullptr;
        auto it = map_.find(original);
        return it == map_.end() ? original : dynamic_cast<T*>(it->second);
    }
    template <class T>
    void Remap(Ref<T>& ref) const { ref = Ref<T>(Map(ref.get())); }

private:
    std::unordered_map<const Object*, Object*> map_;
};

} // namespace engine
