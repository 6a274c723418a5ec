#pragma once

#include <cstdint>
#include <memory>

namespace engine {

class Object;

namespace detail {
/// The shared cell every `Ref` to an object points at; its target turns null when the object dies.
struct LifeCell {
    Object* target = nullptr;
};
} // namespace detail

/// Base of everything that lives in a scene (game objects and components): an identity that
/// weak references (`Ref<T>`) can watch. Copying an `Object` gives the copy a fresh identity.
class Object {
public:
    Object();
    Object(const Object&);
    Object& operator=(const Object&);
    virtual ~Object();

    /// A process-wide unique id, never reused.
    [[nodiscard]] std::uint64_t instanceId() const { return id_; }

    /// The cell that `Ref<T>` shares; created on first use so unreferenced objects pay nothing.
    [[nodiscard]] const std::shared_ptr<detail::LifeCell>& lifeCell() const;

private:
    friend class CloneMap;
    mutable std::shared_ptr<detail::LifeCell> cell_;
    mutable Object* cloneCopy_ = nullptr;  // set only while a CloneMap that copied it lives
    std::uint64_t id_;
};

} // namespace engine
