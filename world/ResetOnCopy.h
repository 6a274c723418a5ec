#pragma once

#include <utility>

/// A run-time member that a component copy (`Instantiate`, pools) must not share: copying gives
/// a default value, so a clone never inherits its original's callbacks, links or generator.
template <class T>
class ResetOnCopy {
public:
    ResetOnCopy() = default;
    ResetOnCopy(const ResetOnCopy&) : value_() {}
    ResetOnCopy& operator=(const ResetOnCopy&) {
        value_ = T();
        return *this;
    }

    T& operator*() { return value_; }
    const T& operator*() const { return value_; }
    T* operator->() { return &value_; }
    const T* operator->() const { return &value_; }

private:
    T value_{};
};
