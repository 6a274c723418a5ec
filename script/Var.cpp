/*
 * Stores object entries in insertion order and frees nested containers with a work list instead of
 * recursion. Lookups scan entries_ while index_ is empty; once there are more than kScanned
 * entries, index_ maps each key to its position. Changes to entries_ must therefore keep index_ in
 * step.
 */
#include "script/Var.h"

#include <algorithm>

namespace BriskoScript {
namespace {

// Moves out every container that only this value list holds, so that destroying the list is
// shallow; the caller frees what was moved out, draining it the same way.
void TakeSoleContainers(Var& v, std::vector<Var>& pending) {
    // A count of 1 means this value is the last holder; a shared container stays put and merely
    // loses one reference.
    if (const Object* o = std::get_if<Object>(&v); o && o->use_count() == 1) pending.push_back(std::move(v));
    else if (const Array* a = std::get_if<Array>(&v); a && a->use_count() == 1) pending.push_back(std::move(v));
}

void FreeIteratively(std::vector<Var>& pending) {
    while (!pending.empty()) {
        // Moved out before the pop because the pushes below may reallocate pending.
        Var v = std::move(pending.back());
        pending.pop_back();
        if (Object* o = std::get_if<Object>(&v)) {
            for (auto& entry : (*o)->TakeEntries()) TakeSoleContainers(entry.second, pending);
        } else if (Array* a = std::get_if<Array>(&v)) {
            for (Var& item : (*a)->items) TakeSoleContainers(item, pending);
            (*a)->items.clear();
        }
    }  // each v dies here with nothing nested left in it
}

}  // namespace

// For A holding B holding C, A queues B, the loop queues C and frees B, then C, so stack depth
// doesn't grow with nesting.
ObjectData::~ObjectData() {
    std::vector<Var> pending;
    for (auto& entry : entries_) TakeSoleContainers(entry.second, pending);
    FreeIteratively(pending);
}

ArrayData::~ArrayData() {
    std::vector<Var> pending;
    for (Var& item : items) TakeSoleContainers(item, pending);
    FreeIteratively(pending);
}

// The returned pointer is valid only until entries_ next grows or shrinks.
const Var* ObjectData::Find(const std::u16string& key) const {
    if (index_.empty()) {
        // Keys are short and differ early: a plain loop beats a call into the library's compare.
        const std::size_t n = key.size();
        const char16_t* const wanted = key.data();
        for (const auto& [name, value] : entries_) {
            if (name.size() != n) continue;
            const char16_t* const have = name.data();
            std::size_t k = 0;
            while (k < n && have[k] == wanted[k]) ++k;
            if (k == n) return &value;
        }
        return nullptr;
    }
    const auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

void ObjectData::Set(const std::u16string& key, Var value) {
    if (Var* present = Find(key)) {
        *present = std::move(value);
        return;
    }
    Append(key, std::move(value));
}

bool ObjectData::Add(const std::u16string& key, Var value) {
    if (Find(key)) return false;
    Append(key, std::move(value));
    return true;
}

// The key must not be present yet, which Set and Add check first.
void ObjectData::Append(const std::u16string& key, Var value) {
    entries_.emplace_back(key, std::move(value));
    if (!index_.empty()) {
        index_.emplace(key, entries_.size() - 1);
    } else if (entries_.size() > kScanned) {
        // Crossing kScanned indexes all entries at once, including the new one.
        for (std::size_t at = 0; at < entries_.size(); ++at) index_.emplace(entries_[at].first, at);
    }
}

void ObjectData::Remove(const std::u16string& key) {
    if (index_.empty()) {
        const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& entry) { return entry.first == key; });
        if (it != entries_.end()) entries_.erase(it);
        return;
    }
    const auto it = index_.find(key);
    if (it == index_.end()) return;
    // Read before the erase, which invalidates the iterator.
    const std::size_t at = it->second;
    index_.erase(it);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    // Later entries moved down one: removing position 1 of 4 turns 2 and 3 into 1 and 2.
    for (auto& [k, position] : index_) {
        if (position > at) --position;
    }
}

std::vector<std::pair<std::u16string, Var>> ObjectData::TakeEntries() {
    // The positions would otherwise refer to entries that have been moved out.
    index_.clear();
    return std::move(entries_);
}

}  // namespace BriskoScript
