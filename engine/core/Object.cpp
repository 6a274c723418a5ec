/*
 * Gives each object a unique id and, on demand, the cell through which weak references learn of
 * its death.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<std::uint64_t> nextId{1};
}

Object::Object() : id_(nextId.fetch_add(1, std::memory_order_relaxed)) {}

// Sharing the cell would let a dying copy null references to the original.
Object::Object(const Object&) : Object() {}

Object& Object::operator=(const Object&) { return *this; }

Object::~Object() {
    if (cell_) cell_->target = nullptr;
}

const std::shared_ptr<detail::LifeCell>& Object::lifeCell() const {
    if (!cell_) {
        cell_ = std::make_shared<detail::LifeCell>();
        cell_->target = const_cast<Object*>(this);
    }
    return cell_;
}

} // namespace engine
