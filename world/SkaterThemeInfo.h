#pragma once

#include "engine/core/Ref.h"
#include "skater/SkaterTrick.h"
#include "world/ThemeInfo.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
class GameObject;
class Material;
class Mesh;
class Texture;
} // namespace engine

/// The game's theme asset: the base theme plus the run's music, the home screen's look, the air
/// tricks, the rider's crowd sound, the world atlas and whether traffic runs.
class SkaterThemeInfo : public ThemeInfo {
public:
    /// The theme ids: indices into the theme set.
    enum class SkaterTheme { SanFrancisco = 0, LA = 1, Zombies = 2, NewYork = 3 };
    static constexpr int THEME_COUNT = 4;

    /// How the home screen looks in this theme.
    struct TitleThemeInfo {
        std::shared_ptr<engine::Material> skyline;
        engine::Ref<engine::GameObject> cloudEffect;
        engine::Ref<engine::GameObject> background;
        engine::Color groundGradientTop = engine::Color::white();
        engine::Color groundGradientBottom = engine::Color::white();
        std::shared_ptr<engine::Sprite> logo;
        /// The home screen's model set, from "<ResourceRoot>/StartScreen/<name>".
        std::string modelSet = "Default";
        std::shared_ptr<engine::Mesh> Present;
        engine::Color PresentColor = engine::Color::white();

        void VisitFields(engine::FieldVisitor& v);
    };

    /// Resource path of the run's music.
    std::string gameAudioPath = "Base/Audio/Music/Default_Level";
    TitleThemeInfo titleScreen;
    /// Colours of the first-run tutorial's elements.
    std::vector<engine::Color> TutorialColors{engine::Color::white(), engine::Color::white(),
                                              engine::Color::white()};
    /// Successive jumps take these in turn, wrapping round.
    std::vector<SkaterTrick> airTricks;
    std::shared_ptr<engine::AudioClip> ambientPedestrianAudio;
    /// Becomes the main texture of the shared world material in this theme.
    std::shared_ptr<engine::Texture> worldAtlas;
    /// No vehicles and no flipping environment particles in this theme.
    bool disableTraffic = false;

    void VisitFields(engine::FieldVisitor& v) override;

    /// Installs the random-pick callbacks on `ThemeInfo`; once at start-up, before the first read.
    static void SetupCallbacks();
    /// The random pick's upper bound: every theme.
    [[nodiscard]] static int GetRandomRange() { return THEME_COUNT; }
    /// The random pick unchanged.
    [[nodiscard]] static int OverrideIndex(int index) { return index; }
    /// The current theme as the game's theme asset; null when none is or it is a bare theme.
    [[nodiscard]] static SkaterThemeInfo* Current();

    /// Puts `worldAtlas` into `material` as its main texture unless it already is (null: nothing).
    void ApplyWorldAtlas(engine::Material* material) const;
    /// Switches the scene fog on, linear, with this theme's colour and distances.
    void ApplyFogSettings() const;
    /// Authoring: copy the open scene's ambient colours, or its fog, into this theme.
    void ReadAmbientLightSettings();
    void ReadFogSettings();
};
