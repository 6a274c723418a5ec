#include "script/Var.h"

namespace BriskoScript {

const Var* ObjectData::Find(const std::u16string& key) const {
    const auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

void ObjectData::Set(const std::u16string& key, Var value) {
    const auto it = index_.find(key);
    if (it != index_.end()) {
        entries_[it->second].second = std::move(value);
        return;
    }
    index_.emplace(key, entries_.size());
    entries_.emplace_back(key, std::move(value));
}

bool ObjectData::Add(const std::u16string& key, Var value) {
    if (index_.count(key) != 0) return false;
    index_.emplace(key, entries_.size());
    entries_.emplace_back(key, std::move(value));
    return true;
}

void ObjectData::Remove(const std::u16string& key) {
    const auto it = index_.find(key);
    if (it == index_.end()) return;
    const std::size_t at = it->second;
    index_.erase(it);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    for (auto& [k, position] : index_) {
        if (position > at) --position;
    }
}

std::vector<std::pair<std::u16string, Var>> ObjectData::TakeEntries() {
    index_.clear();
    return std::move(entries_);
}

}  // namespace BriskoScript
