#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Rect.h"
#include "engine/routines/Routine.h"
#include "ui/UIScreen.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string>

namespace engine {
class AudioSource;
class Button;
class Camera;
class GameObject;
class RawImage;
class RectTransform;
class RenderTexture;
class Texture2D;
} // namespace engine

/// The photo-mode screen: the orbit camera's view inside the preview rectangle ("Rect"), a
/// camera button that renders the scene and an overlay into a 1024 × 1024 image, saves it as a
/// JPEG (quality 90) at `GetFilePath` and shows it, then share and discard buttons while the
/// photo is reviewed. Closing the screen deletes the photo. The rig (`screenshotSystem`)
/// follows the rider's middle spine on unscaled time, so it moves while game time is frozen.
class ScreenshotScreen : public engine::Serializable<ScreenshotScreen, UIScreen> {
public:
    void VisitFields(engine::FieldVisitor& v);

    /// The photo-mode screen while one exists.
    static inline ScreenshotScreen* instance = nullptr;
    /// A photo has been taken and is being reviewed.
    static inline bool shareState = false;
    /// A shot is being rendered (three frames).
    static inline bool takingShot = false;
    static constexpr int PHOTO_SIZE = 1024;
    static constexpr int JPEG_QUALITY = 90;
    static constexpr const char* PHOTO_FILE = "/Gostun.jpg";

    /// How fast the rig follows the rider (per unscaled second).
    float followRate = 1.0f;
    /// The photo-mode rig; it carries the orbit camera.
    engine::Ref<engine::GameObject> screenshotSystem;

    /// The camera button: starts the shot unless one is being taken.
    void TakeShot();
    /// The share button: the platform's share sheet with the photo and the share text.
    void OnShareClicked();
    /// Back to composing: the photo camera live in the preview again.
    void Discard();
    /// Leaves photo mode through the game manager.
    void Back();
    /// When the screen is on, the game manager leaves photo mode; otherwise nothing.
    static void Abort();

    /// The preview rectangle in screen pixels (the whole screen without one).
    [[nodiscard]] engine::Rect GetPreviewRect() const;
    [[nodiscard]] bool InputInsidePreviewRect(glm::vec2 point) const;
    /// The photo's path and folder (the activity's external cache folder, asked once); a
    /// failing platform call throws to the caller.
    [[nodiscard]] std::string GetFilePath();
    [[nodiscard]] std::string GetFileDir();
    /// The share text: the configuration's, else the built-in one.
    [[nodiscard]] static std::string ShareText();

    /// The photo taken last; null while composing.
    [[nodiscard]] const std::shared_ptr<engine::Texture2D>& photo() const { return photo_; }

protected:
    void Awake() override;
    void OnDestroy() override;
    void Enabled() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

private:
    engine::Routine Shot();
    void SetReviewing(bool reviewing);
    void FitPhotoCamera();
    void SavePhoto();
    void Wire(engine::Ref<engine::Button>& button, const char* path, void (ScreenshotScreen::*action)());

    engine::Ref<engine::Transform> target_;
    engine::Ref<engine::Camera> photoCamera_;
    engine::Ref<engine::Camera> overlayCamera_;
    engine::Ref<engine::GameObject> overlayCanvas_;
    engine::Ref<engine::AudioSource> shutter_;
    engine::Ref<engine::RectTransform> previewRect_;
    engine::Ref<engine::GameObject> flash_;
    engine::Ref<engine::RawImage> capturedImagePreview_;
    engine::Ref<engine::Button> backButton_, cameraButton_, shareButton_, discardButton_, advanceButton_;
    std::shared_ptr<engine::RenderTexture> renderTarget_;
    std::shared_ptr<engine::Texture2D> photo_;
    std::string externalCacheDir_;
};
