#pragma once

#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Object;

/// Pairs each object and component of a cloned tree with its copy, so a copy's references into
/// its own tree can point at the copy (`Component::RemapReferences`). The pairing lives on the
/// originals themselves while the map exists, so a lookup is one load and a clone of N objects
/// allocates nothing per object. One map at a time per original; main thread only.
class CloneMap {
public:
    CloneMap() = default;
    CloneMap(const CloneMap&) = delete;
    CloneMap& operator=(const CloneMap&) = delete;
    ~CloneMap() {
        for (const Object* original : originals_) original->cloneCopy_ = nullptr;
    }

    void Add(const Object& original, Object& copy) {
        original.cloneCopy_ = &copy;
        originals_.push_back(&original);
    }
    /// The copy of `original`, or `original` itself when it lies outside the cloned tree.
    template <class T>
    [[nodiscard]] T* Map(T* original) const {
        if (!original) return nullptr;
        Object* copy = static_cast<const Object*>(original)->cloneCopy_;
        // A copy has its original's dynamic type (Instantiate checks it), so the cast is exact.
        return copy ? static_cast<T*>(copy) : original;
    }
    template <class T>
    void Remap(Ref<T>& ref) const { ref = Ref<T>(Map(ref.get())); }
    /// Room for `count` pairs.
    void Reserve(std::size_t count) { originals_.reserve(count); }

private:
    std::vector<const Object*> originals_;
};

} // namespace engine
