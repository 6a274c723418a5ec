#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Global.h"
#include "core/GameSettingsData.h"

namespace engine {
class Material;
class Scene;
} // namespace engine

/// The game's application component on the "Global" object. Its creation runs the start-up:
/// the scene hooks, the frame rate and physics step, the settings, and every service in a fixed
/// order (attribution, replay manager, game services, ads, gamepad, the built-in notifications,
/// store, missions).
class SkaterGlobal : public engine::Cloneable<SkaterGlobal, Global> {
public:
    /// The game's own distance unit in metres, and its inverse.
    static constexpr float BRISKOS_TO_METERS = 1.5f;
    static constexpr float METERS_TO_BRISKOS = 0.6666667f;
    static constexpr std::string_view GAME_SETTINGS = "GameSettings";

    /// The settings asset loaded at start; never null after `LoadSettings`.
    static inline std::shared_ptr<GameSettingsData> settings;
    /// The street seed a restart keeps (-1: a fresh one).
    static inline int nextSeed = -1;
    /// A world seed that fixes every run of the session (the command line's), -1 for none.
    static inline int32_t seedOverride = -1;

    /// Fixes a whole session by one seed: every run's street and traffic (`seedOverride`), the
    /// engine's random numbers and the game's unseeded choices (props picked once, shuffles).
    static void FixSessionSeed(int32_t seed);

    /// The seed every run that is not a replay is built from: `seedOverride`, else the
    /// settings' `worldBuilderSeed` when it is above 0, else -1 (a fresh seed per run).
    [[nodiscard]] static int32_t FixedWorldSeed();

    /// The street's shared material, which takes the current theme's world atlas (from the
    /// settings' `worldMaterial`; null without one).
    std::shared_ptr<engine::Material> worldAtlas;

    /// When no `Global` exists, creates the object "Global" with a `SkaterGlobal`, which runs
    /// the start-up at once; otherwise nothing.
    static void Create();
    /// `settings` = the asset at "<ResourceRoot>/GameSettings" (defaults when it is missing).
    static void LoadSettings();
    /// Removes the notification of a bought product (the card whose id is the product id).
    static void RemoveNotificationForProduct(const std::string& productId);
    /// The game's own notification cards, in order: the cross-promotion card, then (when the
    /// configuration says an update is required, on a later frame) the persistent update card.
    /// `storePackage` is the game's own store package, whose page the update card opens.
    static void CodedNotifications(const std::string& storePackage);
    /// The store page of a package on the platform's store (a web address).
    [[nodiscard]] static std::string StorePage(const std::string& package);

    /// Forwarded to `GameManager::MuteGame` / `UnmuteGame`; the text is not read.
    void MuteGame(const std::string& reason) override;
    void UnmuteGame(const std::string& reason) override;
    /// The game's own translation folder: "Shared".
    [[nodiscard]] std::vector<std::string> GetAdditionalTranslationFiles() const override { return {"Shared"}; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static void OnSceneLoaded(engine::Scene& scene);
    static void OnSceneUnloaded(engine::Scene& scene);
    int sceneLoadedHandler_ = 0;
    int sceneUnloadedHandler_ = 0;
};
