#pragma once

#include <cstdint>
#include <vector>

#include "engine/canvas/Text.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Serializable.h"
#include "shop/CharacterSelectObject.h"

class SkaterWorldSection;

/// One take of the cinematic: a prepared group of scene objects (its camera, the posed rider and
/// board) shown for `duration` seconds.
struct IntroTake {
    engine::Ref<engine::GameObject> takeParent;
    /// Seconds of game time the take stays on screen (at least; a boundary waits for the first
    /// frame strictly after it).
    float duration = 1.0f;
    /// The main light is turned round by 180 degrees while this take is on screen.
    bool flipMainLight = false;

    void VisitFields(engine::FieldVisitor& v) {
        engine::Field(v, "takeParent", takeParent);
        engine::Field(v, "duration", duration);
        engine::Field(v, "flipMainLight", flipMainLight);
    }
};

/// The start-of-run cinematic, under the game manager's intro root: a fixed street set (the
/// first `SkaterWorldSection` on or below its object, generated from one seed every time)
/// filmed in timed takes, each switched on for its duration while the previous one goes off.
/// It plays while its object is on and switches the object off after the last take. Whenever
/// it goes off, by its end or by the game manager switching the intro root off (a skip), the
/// light is turned back, the street set torn down and the take on screen switched off.
class IntroSequence : public engine::Serializable<IntroSequence> {
public:
    /// The seed of the street set: the same set in every cinematic.
    static constexpr int32_t STREET_SET_SEED = 20915415;

    /// Raised when the first take is shown, once per enabling.
    static inline engine::Event<> onIntroStarted;
    /// Raised whenever the component is disabled.
    static inline engine::Event<> onIntroEnded;
    /// True from enabling to disabling.
    static inline bool isPlaying = false;

    // --- Scene fields ---------------------------------------------------------------------
    /// Seconds of game time between enabling and the first take.
    float startDelay = 1.0f;
    /// The takes in playing order.
    std::vector<IntroTake> takes;
    /// Optional: shows the cinematic's elapsed time (negative during the start delay).
    engine::Ref<engine::Text> totaltime;
    /// The objects switched on for the player's character (its faces in the takes).
    CharacterSelectObject::Objects characterFaces;

    // --- State ----------------------------------------------------------------------------
    /// The take on screen; -1 before the first.
    int takeIndex = -1;
    /// Game time at which the next take starts.
    float nextShotTime = -1.0f;
    bool displayTime = false;
    /// Game time of enabling.
    float startTime = 0.0f;
    /// The main light is currently turned by 180 degrees.
    bool lightFlipped = false;
    /// The street set.
    engine::Ref<SkaterWorldSection> worldSection;

    void VisitFields(engine::FieldVisitor& v);

    /// Turns the main light (the game manager's `mainLights`) by 180 degrees of yaw when `flip`
    /// differs from `lightFlipped`; the same value again does nothing, so two flips restore it.
    void SetLightingFlipped(bool flip);
    /// The natural end: everything the disabling undoes, then the object goes off.
    void End();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    /// Turns the light back, tears the street set down and switches the take on screen off;
    /// safe to call twice.
    void Wrap();
    void ShowTake(int index);
    /// Switches the follow camera's drawing off while the takes fill the screen, and back on
    /// (only when this sequence switched it off).
    void SetFollowCameraDrawing(bool draw);

    bool setGenerated_ = false;
    bool followCameraOff_ = false;
};
