#pragma once
#include <cstddef>
#include <utility>

namespace BriskoScript {

template <class T>
class WeakShared;

/// A shared reference to a value that lives in one block with its counts: what script strings,
/// objects and arrays are. The counts are plain integers, not atomics, because a script value
/// belongs to the one thread that runs its machine (loading a value onto a stack copies a
/// reference, so an atomic count cost a locked instruction on nearly every step). Null by default.
template <class T>
class Shared {
public:
    Shared() noexcept = default;
    Shared(std::nullptr_t) noexcept {}
    Shared(const Shared& that) noexcept : block_(that.block_) {
        if (block_) ++block_->strong;
    }
    Shared(Shared&& that) noexcept : block_(std::exchange(that.block_, nullptr)) {}
    Shared& operator=(const Shared& that) noexcept {
        Shared(that).Swap(*this);
        return *this;
    }
    Shared& operator=(Shared&& that) noexcept {
        Shared(std::move(that)).Swap(*this);
        return *this;
    }
    ~Shared() {
        if (block_) Release(block_);
    }

    /// A new value made from the arguments, with one reference: this one.
    template <class... Args>
    static Shared Make(Args&&... args) {
        return Shared(new Block(std::forward<Args>(args)...));
    }

    [[nodiscard]] T* get() const noexcept { return block_ ? &block_->value : nullptr; }
    T& operator*() const noexcept { return block_->value; }
    T* operator->() const noexcept { return &block_->value; }
    explicit operator bool() const noexcept { return block_ != nullptr; }
    /// The references to the value (0 for null).
    [[nodiscard]] long use_count() const noexcept { return block_ ? static_cast<long>(block_->strong) : 0; }
    /// Lets go of the value; null afterwards.
    void reset() noexcept {
        if (block_) Release(std::exchange(block_, nullptr));
    }

    friend bool operator==(const Shared& a, const Shared& b) noexcept { return a.block_ == b.block_; }
    friend bool operator==(const Shared& a, std::nullptr_t) noexcept { return a.block_ == nullptr; }

private:
    friend class WeakShared<T>;

    struct Block {
        std::size_t strong = 1;
        std::size_t weak = 0;
        union {
            T value;  // alive while strong > 0
        };
        template <class... Args>
        explicit Block(Args&&... args) : value(std::forward<Args>(args)...) {}
        ~Block() {}
    };

    explicit Shared(Block* block) noexcept : block_(block) {}
    void Swap(Shared& that) noexcept { std::swap(block_, that.block_); }

    static void Release(Block* block) noexcept {
        if (--block->strong != 0) return;
        ++block->weak;  // keeps the block while the value's destructor runs
        block->value.~T();
        if (--block->weak == 0) delete block;
    }

    Block* block_ = nullptr;
};

/// A reference that does not keep the value alive: it tells whether the value still exists and
/// lends a shared reference while it does.
template <class T>
class WeakShared {
public:
    WeakShared() noexcept = default;
    WeakShared(const Shared<T>& shared) noexcept : block_(shared.block_) {
        if (block_) ++block_->weak;
    }
    WeakShared(const WeakShared& that) noexcept : block_(that.block_) {
        if (block_) ++block_->weak;
    }
    WeakShared(WeakShared&& that) noexcept : block_(std::exchange(that.block_, nullptr)) {}
    WeakShared& operator=(WeakShared that) noexcept {
        std::swap(block_, that.block_);
        return *this;
    }
    ~WeakShared() {
        if (block_ && --block_->weak == 0 && block_->strong == 0) delete block_;
    }

    [[nodiscard]] bool expired() const noexcept { return !block_ || block_->strong == 0; }
    /// A shared reference to the value, or null when it no longer exists.
    [[nodiscard]] Shared<T> lock() const noexcept {
        if (expired()) return Shared<T>();
        ++block_->strong;
        return Shared<T>(block_);
    }

private:
    typename Shared<T>::Block* block_ = nullptr;
};

}  // namespace BriskoScript
