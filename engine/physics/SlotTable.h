#pragma once
// A table of owned objects reached through generation-checked handles.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace engine {

/// Slots are reused last-freed first, so the same calls give the same handles.
template <class T, class Id>
class SlotTable {
public:
    Id Add(std::unique_ptr<T> item) {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.push_back({});
        }
        Slot& slot = slots_[index];
        slot.item = std::move(item);
        return Id{index, slot.generation};
    }

    /// The object, or null for a dead or null handle.
    [[nodiscard]] T* Find(Id id) const {
        if (id.index >= slots_.size()) return nullptr;
        const Slot& slot = slots_[id.index];
        return slot.generation == id.generation && slot.item ? slot.item.get() : nullptr;
    }

    /// The object; throws std::invalid_argument for a dead handle.
    [[nodiscard]] T& At(Id id) const {
        T* item = Find(id);
        if (!item) throw std::invalid_argument("physics handle names no live object");
        return *item;
    }

    [[nodiscard]] T* AtIndex(std::uint32_t index) const {
        return index < slots_.size() ? slots_[index].item.get() : nullptr;
    }
    [[nodiscard]] Id IdOf(std::uint32_t index) const { return Id{index, slots_[index].generation}; }
    [[nodiscard]] std::uint32_t Capacity() const { return static_cast<std::uint32_t>(slots_.size()); }

    /// Destroys the object; its handle and every copy of it read as dead afterwards.
    std::unique_ptr<T> Remove(Id id) {
        if (!Find(id)) return nullptr;
        Slot& slot = slots_[id.index];
        auto item = std::move(slot.item);
        ++slot.generation;
        if (slot.generation == 0) slot.generation = 1;
        free_.push_back(id.index);
        return item;
    }

private:
    struct Slot {
        std::uint32_t generation = 1;
        std::unique_ptr<T> item;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

}  // namespace engine
