/*
 * Connects the game's theme asset with its serialized fields, the random theme pick and the
 * scene's render settings. VisitFields names the fields for a visitor, and SetupCallbacks hands
 * the theme range and index override to ThemeInfo. The Apply methods push a theme's values out to
 * a material or the global render settings, while the Read methods copy global settings back into
 * the theme.
 */
#include "world/SkaterThemeInfo.h"

#include "engine/audio/AudioClip.h"
#include "engine/canvas/Sprite.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "engine/resources/Fields.h"

// The strings are the keys of the stored data, so renaming a member must leave its string as it
// is, mixed case included.
void SkaterThemeInfo::TitleThemeInfo::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "skyline", skyline);
    engine::Field(v, "cloudEffect", cloudEffect);
    engine::Field(v, "background", background);
    engine::Field(v, "groundGradientTop", groundGradientTop);
    engine::Field(v, "groundGradientBottom", groundGradientBottom);
    engine::Field(v, "logo", logo);
    engine::Field(v, "modelSet", modelSet);
    engine::Field(v, "Present", Present);
    engine::Field(v, "PresentColor", PresentColor);
}

void SkaterThemeInfo::VisitFields(engine::FieldVisitor& v) {
    // The base theme's fields are visited by the base class; without this call they would be left
    // out for this type.
    ThemeInfo::VisitFields(v);
    engine::Field(v, "gameAudioPath", gameAudioPath);
    engine::Field(v, "titleScreen", titleScreen);
    engine::Field(v, "TutorialColors", TutorialColors);
    engine::Field(v, "airTricks", airTricks);
    engine::Field(v, "ambientPedestrianAudio", ambientPedestrianAudio);
    engine::Field(v, "worldAtlas", worldAtlas);
    engine::Field(v, "disableTraffic", disableTraffic);
}

void SkaterThemeInfo::SetupCallbacks() {
    ThemeInfo::GetRandomThemeRange = &GetRandomRange;
    ThemeInfo::OverrideThemeIndex = &OverrideIndex;
}

SkaterThemeInfo* SkaterThemeInfo::Current() {
    // The cast gives null both for no current theme and for a theme of another type, so callers
    // need one check for both.
    return dynamic_cast<SkaterThemeInfo*>(ThemeInfo::current().get());
}

void SkaterThemeInfo::ApplyWorldAtlas(engine::Material* material) const {
    // Skips the write when the atlas is already in place. A null atlas is not treated specially:
    // it replaces whatever texture the material has.
    if (material == nullptr || material->mainTexture() == worldAtlas)
        return;
    material->SetMainTexture(worldAtlas);
}

void SkaterThemeInfo::ApplyFogSettings() const {
    engine::RenderSettings::fog = true;
    // The start and end distances set below describe a linear fade, so the mode is set along with
    // them.
    engine::RenderSettings::fogMode = engine::FogMode::Linear;
    engine::RenderSettings::fogColor = fogColor;
    engine::RenderSettings::fogStartDistance = fogStart;
    engine::RenderSettings::fogEndDistance = fogEnd;
}

void SkaterThemeInfo::ReadAmbientLightSettings() {
    ambientSkyColor = engine::RenderSettings::ambientSkyColor;
    ambientEquatorColor = engine::RenderSettings::ambientEquatorColor;
    ambientGroundColor = engine::RenderSettings::ambientGroundColor;
}

void SkaterThemeInfo::ReadFogSettings() {
    // Counterpart of ApplyFogSettings for colour and distances. The on/off switch and the mode are
    // not read, since applying sets both to fixed values.
    fogColor = engine::RenderSettings::fogColor;
    fogStart = engine::RenderSettings::fogStartDistance;
    fogEnd = engine::RenderSettings::fogEndDistance;
}
