#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "script/Shared.h"
#include "script/Str.h"

namespace BriskoScript {

class ObjectData;
struct ArrayData;

/// A script object: a shared reference to a mutable string-keyed map of vars (null = no object).
using Object = Shared<ObjectData>;
/// A script array: a shared reference to a mutable list of vars (null = no array).
using Array = Shared<ArrayData>;

/// Any value. The alternatives in order: null, bool, int, float, an integer from the JSON reader
/// (int64), a floating number from the JSON reader (double), string, object, array.
using Var = std::variant<std::monostate, bool, std::int32_t, float, std::int64_t, double, Str, Object, Array>;

/// The map behind an object. Keys enumerate in insertion order; removing a key keeps the order of
/// the others.
class ObjectData {
public:
    ObjectData() = default;
    ObjectData(const ObjectData&) = delete;
    ObjectData& operator=(const ObjectData&) = delete;
    /// Frees nested containers one after another, so deep nesting cannot exhaust the C++ stack.
    ~ObjectData();

    /// The value under the key, or nullptr when the key is absent.
    [[nodiscard]] const Var* Find(const std::u16string& key) const;
    [[nodiscard]] Var* Find(const std::u16string& key) {
        return const_cast<Var*>(static_cast<const ObjectData*>(this)->Find(key));
    }
    [[nodiscard]] bool Has(const std::u16string& key) const { return Find(key) != nullptr; }
    /// Adds the key at the end, or replaces its value in place.
    void Set(const std::u16string& key, Var value);
    /// Adds a new key; false (and nothing changed) when the key is already present.
    [[nodiscard]] bool Add(const std::u16string& key, Var value);
    /// Makes room for this many keys in all.
    void Reserve(std::size_t keys) { entries_.reserve(keys); }
    /// Removes the key; an absent key changes nothing.
    void Remove(const std::u16string& key);
    [[nodiscard]] const std::vector<std::pair<std::u16string, Var>>& Entries() const { return entries_; }
    [[nodiscard]] std::size_t Size() const { return entries_.size(); }
    /// Moves every entry out (the cycle collector empties garbage this way).
    std::vector<std::pair<std::u16string, Var>> TakeEntries();

private:
    // Up to this many keys a scan finds a key faster than hashing it, so smaller objects keep no
    // index at all (a literal's keys are neither hashed nor allocated twice).
    static constexpr std::size_t kScanned = 8;

    // Adds an absent key at the end; the index covers every entry once there are more than kScanned.
    void Append(const std::u16string& key, Var value);

    std::vector<std::pair<std::u16string, Var>> entries_;
    std::unordered_map<std::u16string, std::size_t> index_;  // empty, or every key's position
};

/// The list behind an array.
struct ArrayData {
    ArrayData() = default;
    ArrayData(const ArrayData&) = delete;
    ArrayData& operator=(const ArrayData&) = delete;
    /// Frees nested containers one after another, so deep nesting cannot exhaust the C++ stack.
    ~ArrayData();

    std::vector<Var> items;
};

/// A new empty object / array.
inline Object NewObject() { return Object::Make(); }
inline Array NewArray() { return Array::Make(); }

}  // namespace BriskoScript
