#pragma once

/// The rewarded-video placements the game's callers use. The reward names and amounts the SDK
/// reports are configured on the ad service's side to match these.
struct SkaterAdUnits {
    static constexpr const char* COIN_AD_PLACEMENT_NAME = "EarnCoinsVideo";
    static constexpr const char* COIN_AD_REWARD_NAME = "Coins";
    static constexpr int COIN_AD_REWARD_COUNT = 100;
    static constexpr const char* KEYS_AD_PLACEMENT_NAME = "GetKey";
    static constexpr const char* KEYS_AD_REWARD_NAME = "Key";
    static constexpr int KEYS_AD_REWARD_COUNT = 1;
    /// Spelt as the SDK's placement is.
    static constexpr const char* WHEEL_ENHANCE_AD_PLACEMENT_NAME = "wheel_enhancemnet";
    static constexpr const char* WHEEL_ENHANCE_AD_REWARD_NAME = "Enhance";
    static constexpr int WHEEL_ENHANCE_AD_REWARD_COUNT = 1;
};
