#pragma once

#include <cstddef>
#include <algorithm>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

/// The values a graphic's mesh is built from, one after another as bytes. The same inputs build
/// the same mesh, so the canvas compares a graphic's inputs with the last ones instead of
/// building its mesh again. Values are added one field at a time: a struct with padding would
/// compare its undefined padding bytes.
class MeshInputs {
public:
    void Clear() { size_ = 0; }
    template <class T>
        requires std::is_trivially_copyable_v<T>
    void Add(const T& value) {
        Append(&value, sizeof(T));
    }
    /// A text: its length, then its bytes (so "ab" + "c" differs from "a" + "bc").
    void Add(std::string_view text) {
        Add(text.size());
        Append(text.data(), text.size());
    }
    void swap(MeshInputs& other) noexcept {
        bytes_.swap(other.bytes_);
        std::swap(size_, other.size_);
    }
    friend bool operator==(const MeshInputs& a, const MeshInputs& b) {
        return a.size_ == b.size_ && (a.size_ == 0 || std::memcmp(a.bytes_.data(), b.bytes_.data(), a.size_) == 0);
    }

private:
    void Append(const void* data, std::size_t n) {
        if (size_ + n > bytes_.size()) bytes_.resize(std::max<std::size_t>(64, 2 * (size_ + n)));
        if (n > 0) std::memcpy(bytes_.data() + size_, data, n);
        size_ += n;
    }

    std::vector<unsigned char> bytes_;  // the first `size_` are in use
    std::size_t size_ = 0;
};

} // namespace engine
