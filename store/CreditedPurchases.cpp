/*
 * Keeps the credited tokens as a set in memory, filled from the JSON file on the first Contains or
 * Add and written back whole on each Add.
 */
#include "store/CreditedPurchases.h"

#include <nlohmann/json.hpp>

#include "core/Persist.h"
#include "engine/application/Application.h"

std::filesystem::path CreditedPurchases::Path() { return engine::Application::persistentDataPath() / FILE_NAME; }

// `loaded_` is set before the read, so a missing or malformed file counts as an empty record and
// is not tried again until Forget.
void CreditedPurchases::Load() {
    if (loaded_) return;
    loaded_ = true;
    tokens_.clear();
    const auto text = Persist::ReadAllText(Path(), false);
    if (!text) return;
    const auto root = nlohmann::json::parse(*text, nullptr, false);
    if (!root.is_object() || !root.contains("tokens") || !root["tokens"].is_array()) return;
    for (const auto& token : root["tokens"])
        if (token.is_string()) tokens_.insert(token.get<std::string>());
}

bool CreditedPurchases::Contains(const std::string& purchaseToken) {
    Load();
    return tokens_.count(purchaseToken) != 0;
}

bool CreditedPurchases::Add(const std::string& purchaseToken) {
    // Older tokens must be in the set first, because the write below replaces the whole file.
    Load();
    tokens_.insert(purchaseToken);
    nlohmann::json root{{"tokens", nlohmann::json::array()}};
    for (const auto& token : tokens_) root["tokens"].push_back(token);
    return Persist::WriteAllText(Path(), root.dump(1), false);
}

void CreditedPurchases::Forget() {
    loaded_ = false;
    tokens_.clear();
}
