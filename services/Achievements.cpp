/*
 * Keeps a progress fraction and a flag for each achievement in two parallel arrays, indexed by the
 * entry's id in the configuration map. The setters that take a key look it up there and end in the
 * setter by index, which alone decides the flag. ReportAll sends the flagged entries and leaves
 * their flags up; NoReport lowers them. Refresh runs the other way, rebuilding the arrays from the
 * platform's list.
 */
#include "services/Achievements.h"

#include <algorithm>

#include "platform/GameServicesSdk.h"
#include "platform/Platform.h"

namespace {

platform::GameServicesSdk* Sdk() {
    return platform::Platform::Exists() ? &platform::Platform::Current().gameServices() : nullptr;
}

}  // namespace

void Achievements::EnsureArrays() {
    // The arrays take the map's size at first use. An entry added later with an id past that size
    // is ignored until Clear sizes them again.
    if (!created_) Clear();
}

void Achievements::Clear() {
    const std::size_t size = GameCenter_GPGSConfig::instance().achievements.size();
    progress.assign(size, 0.0f);
    dirty.assign(size, false);
    created_ = true;
}

bool Achievements::IdIsValid(const std::string& id) {
    return GameCenter_GPGSConfig::instance().FindAchievement(id) != nullptr;
}

void Achievements::SetProgress(int id, float value) {
    EnsureArrays();
    if (id < 0 || static_cast<std::size_t>(id) >= progress.size()) return;
    const auto i = static_cast<std::size_t>(id);
    // The comparison must come before the store, which overwrites the old value. The flag is set
    // anew on each call: from 0.5, a value of 0.8 raises it, and a following 0.3 lowers it and is
    // stored.
    dirty[i] = progress[i] < value;
    progress[i] = value;
}

void Achievements::SetProgress(const std::string& id, bool complete) {
    if (IdIsValid(id)) SetProgress(id, complete ? 1.0f : 0.0f);
}

void Achievements::SetProgress(const std::string& id, float value) {
    if (const auto* entry = GameCenter_GPGSConfig::instance().FindAchievement(id)) SetProgress(entry->id, value);
}

void Achievements::SetProgress(const std::string& id, int value, int target) {
    // A target of 0 would divide by zero: any progress then completes it.
    const double ratio = target != 0 ? static_cast<double>(value) / static_cast<double>(target) : (value > 0 ? 1.0 : 0.0);
    // Progress 3 of 4 gives 0.75, and 5 of 4 is held at 1.
    SetProgress(id, static_cast<float>(std::clamp(ratio, 0.0, 1.0)));
}

float Achievements::GetProgress(const std::string& id) {
    EnsureArrays();
    const auto* entry = GameCenter_GPGSConfig::instance().FindAchievement(id);
    // A negative id turns into a huge unsigned number, so this one comparison rejects it too.
    if (entry == nullptr || static_cast<std::size_t>(entry->id) >= progress.size()) return 0.0f;
    return progress[static_cast<std::size_t>(entry->id)];
}

bool Achievements::IsDirty(int id) {
    EnsureArrays();
    return id >= 0 && static_cast<std::size_t>(id) < dirty.size() && dirty[static_cast<std::size_t>(id)];
}

void Achievements::ReportAll() {
    EnsureArrays();
    platform::GameServicesSdk* sdk = Sdk();
    if (sdk == nullptr) return;
    for (const auto& [key, entry] : GameCenter_GPGSConfig::instance().achievements) {
        const auto i = static_cast<std::size_t>(entry.id);
        if (i >= dirty.size() || !dirty[i] || !entry.gpgsID || entry.gpgsID->empty()) continue;
        const float percent = progress[i] * 100.0f;
        sdk->ReportProgress(*entry.gpgsID, static_cast<double>(percent));
    }
}

void Achievements::NoReport() {
    EnsureArrays();
    std::fill(dirty.begin(), dirty.end(), false);
}

void Achievements::Refresh() {
    platform::GameServicesSdk* sdk = Sdk();
    if (sdk == nullptr) return;
    sdk->LoadAchievements([](const std::vector<platform::GameServicesSdk::Achievement>& list) {
        // Clearing first leaves achievements that the platform does not list at 0. SetProgress
        // raises the flag for each value above 0, so NoReport has to come last, or the next
        // ReportAll would send the platform's own state back to it.
        Clear();
        for (const auto& achievement : list) {
            if (const auto* entry = GetAchievementFromGPGSID(achievement.id))
                SetProgress(entry->id, static_cast<float>(achievement.percentCompleted * 0.01));
        }
        NoReport();
    });
}

const GameCenter_GPGSConfig::Entry* Achievements::GetAchievementFromGPGSID(const std::string& idStr) {
    // An entry without this id is passed over. The pointer refers into the configuration's map and
    // is not a copy.
    for (const auto& [key, entry] : GameCenter_GPGSConfig::instance().achievements)
        if (entry.gpgsID && *entry.gpgsID == idStr) return &entry;
    return nullptr;
}

const GameCenter_GPGSConfig::Entry* Achievements::GetAchievementFromGCID(const std::string& idStr) {
    for (const auto& [key, entry] : GameCenter_GPGSConfig::instance().achievements)
        if (entry.gamecenterID && *entry.gamecenterID == idStr) return &entry;
    return nullptr;
}

void Achievements::Show() {
    if (platform::GameServicesSdk* sdk = Sdk()) sdk->ShowAchievements();
}
