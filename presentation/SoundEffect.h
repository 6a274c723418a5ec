#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {
class FieldVisitor;
}

/// Every short sound of the game by name; `AudioManager::SoundType` is this type. Values 10 to 63
/// are not assigned; content files store the numbers.
enum class SoundType : std::uint8_t {
    None = 0,
    UI_Button_Forward = 1,
    UI_Button_Back = 2,
    UI_Error = 3,
    UI_Click = 4,
    UI_Select = 5,
    UI_WooshIn = 6,
    UI_WooshOut = 7,
    UI_ToggleOn = 8,
    UI_ToggleOff = 9,
    Crash = 64,
    PlayerScream = 65,
    PlayerHurtLight = 66,
    PlayerHurtHeavy = 67,
    SmallDustImpact = 68,
    CoinPickup = 69,
    DistantExplosion = 70,
    BreakObject = 71,
    ShieldPickup = 72,
    Bounce = 73,
    ShortScream = 74,
    GrassHit = 75,
    ShieldPickupOff = 76,
    TimePickupOn = 77,
    TimePickupOff = 78,
    WaterSplash = 79,
    PresentAwardSmall = 80,
    PresentAwardMedium = 81,
    CoinsSpent = 82,
    Jump = 83,
    HitFlesh = 84,
    HitMetal = 85,
    Skid = 86,
    TrickReward = 87,
    ShrinkPickup = 88,
    ShrinkObject = 89,
    CoinMagnetPickup = 90,
    RepelPickup = 91,
    CountBeep = 92,
};

/// One entry of the sound manager's table: the clips one sound type picks from and how they play.
struct SoundEffect {
    std::string name;  ///< label for people editing the table only
    SoundType type = SoundType::None;
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    float volume = 1.0f;
    /// Multiplied by the time scale while the sound plays when `timeScalePitch`.
    float pitch = 1.0f;
    bool timeScalePitch = true;
    /// The clip picked last; starts at 0, so the first play of a type with several clips never
    /// picks the first one.
    int lastIndex = 0;
    /// A playing important sound is never cut off by a newer one.
    bool important = false;
    float minDistance = 10.0f;  ///< metres: 3-D fall-off start
    float maxDistance = 50.0f;  ///< metres: 3-D fall-off end

    void VisitFields(engine::FieldVisitor& v);

    /// The clip to play: the only one, none without clips, otherwise a uniformly drawn one that
    /// is never the one played last (a draw of `lastIndex` moves on to the next, wrapping).
    [[nodiscard]] std::shared_ptr<engine::AudioClip> GetRandomClip();
};
