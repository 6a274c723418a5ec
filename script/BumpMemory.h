#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace BriskoScript {

/// Memory carved from blocks by moving a pointer, and given back only all at once. The first
/// block is part of the object, so a user that releases after each small job never asks the
/// heap for memory.
class BumpMemory {
public:
    BumpMemory() : next_(Address(first_.data())), end_(next_ + first_.size()) {}
    BumpMemory(const BumpMemory&) = delete;
    BumpMemory& operator=(const BumpMemory&) = delete;

    /// `size` bytes aligned to `align` (a power of two), valid until Release.
    void* Allocate(std::size_t size, std::size_t align) {
        const std::uintptr_t at = (next_ + (align - 1)) & ~static_cast<std::uintptr_t>(align - 1);
        if (at + size > end_) return AllocateInNewBlock(size, align);
        next_ = at + size;
        return reinterpret_cast<void*>(at);
    }
    /// Gives back the heap's blocks and starts again at the first block.
    void Release();

private:
    static std::uintptr_t Address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }
    void* AllocateInNewBlock(std::size_t size, std::size_t align);

    alignas(std::max_align_t) std::array<std::byte, 16 * 1024> first_;
    std::uintptr_t next_, end_;  // the free part of the current block
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
};

/// A standard container's allocator that takes its memory from a BumpMemory; giving memory back
/// does nothing (the BumpMemory's Release does it).
template <class T>
class BumpAllocator {
public:
    using value_type = T;

    explicit BumpAllocator(BumpMemory& memory) : memory_(&memory) {}
    template <class U>
    BumpAllocator(const BumpAllocator<U>& other) : memory_(other.memory()) {}

    T* allocate(std::size_t n) { return static_cast<T*>(memory_->Allocate(n * sizeof(T), alignof(T))); }
    void deallocate(T*, std::size_t) {}
    [[nodiscard]] BumpMemory* memory() const { return memory_; }

    template <class U>
    friend bool operator==(const BumpAllocator& a, const BumpAllocator<U>& b) { return a.memory_ == b.memory(); }

private:
    BumpMemory* memory_;
};

}  // namespace BriskoScript
