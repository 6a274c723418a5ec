#pragma once

#include <filesystem>
#include <set>
#include <string>

/// The purchase tokens of the consumables already credited to the player. A token is credited
/// once, ever: a buy result replayed later, or a purchase listed again at start because its
/// consumption never reached the store, finds its token here and is not credited again. Kept in
/// "credited-purchases.json" in the data folder, so it survives a restart. Main thread.
class CreditedPurchases {
public:
    static constexpr const char* FILE_NAME = "credited-purchases.json";

    /// Whether `purchaseToken` was credited (the file is read at the first question).
    [[nodiscard]] static bool Contains(const std::string& purchaseToken);
    /// Records the token and saves the record. False when the file could not be written (the
    /// token is still known for the rest of the process).
    static bool Add(const std::string& purchaseToken);
    /// Forgets what was read, so the next question reads the file again (tests, a new process).
    static void Forget();

private:
    static void Load();
    [[nodiscard]] static std::filesystem::path Path();

    static inline bool loaded_ = false;
    static inline std::set<std::string> tokens_;
};
