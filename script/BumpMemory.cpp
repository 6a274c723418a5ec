#include "script/BumpMemory.h"

#include <algorithm>

namespace BriskoScript {

void BumpMemory::Release() {
    blocks_.clear();
    next_ = Address(first_.data());
    end_ = next_ + first_.size();
}

void* BumpMemory::AllocateInNewBlock(std::size_t size, std::size_t align) {
    // Each block is twice the one before, so a big tree takes few of them; an oversized request
    // gets a block of its own size.
    const std::size_t used = first_.size() * (std::size_t{1} << std::min<std::size_t>(blocks_.size(), 16));
    const std::size_t blockSize = std::max(used, size + align);
    blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(blockSize));
    next_ = Address(blocks_.back().get());
    end_ = next_ + blockSize;
    return Allocate(size, align);
}

}  // namespace BriskoScript
