/*
 * Runs the photo-mode screen from composing through the shot to sharing. Awake finds the parts by
 * path, and Enabled creates the render target and switches the rig on. LateUpdate then trails the
 * rider until TakeShot starts the Shot routine, which works over several frames and ends in
 * reviewing; Discard leads back to composing, and OnDisable releases the picture and deletes its
 * file. Two static flags steer this: shareState stops the following and the orbit camera's input,
 * and takingShot blocks a second shot and keeps FitPhotoCamera away from the camera.
 */
#include "replay/ScreenshotScreen.h"

#include "core/GameManager.h"
#include "core/Global.h"
#include "core/Persist.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/RawImage.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RectInt.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "engine/time/Time.h"
#include "online/CloudConfig.h"
#include "platform/Bridge.h"
#include "platform/Platform.h"
#include "services/Analytics.h"
#include "skater/Rider.h"
#include "skater/Skater.h"
#include "store/android/Toast.h"
#include "ui/Gamepad.h"

#include <fmt/format.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace {

// The gamepad's screenshot button (the logical button 8).
constexpr auto SCREENSHOT_BUTTON = static_cast<Gamepad::Button>(8);

constexpr const char* SHARE_TAG = "ZorbiSkater";
constexpr const char* WEB_PAGE = "https://www.zorbiskater.com";
// ShareText puts the tag in place of {0} and the page in place of {1}; the hash sign before the
// tag is part of this text.
constexpr const char* SHARE_FORMAT =
    "Check out my #{0} action shot! Plenty of thrills and #Zorbi spills in this epic game by @ZorbiGames.\n{1}";

// A null root or an unknown path gives an empty reference, so a template without some part loses
// that part and nothing else.
template <class T>
engine::Ref<T> Child(const engine::Transform* root, const char* path) {
    const engine::Transform* xf = root != nullptr ? root->Find(path) : nullptr;
    return xf != nullptr ? xf->gameObject().GetComponent<T>() : nullptr;
}

engine::Ref<engine::GameObject> ChildObject(const engine::Transform* root, const char* path) {
    engine::Transform* xf = root != nullptr ? root->Find(path) : nullptr;
    return xf != nullptr ? &xf->gameObject() : nullptr;
}

void SetShown(const engine::Ref<engine::Button>& button, bool shown) {
    if (engine::Button* b = button.get()) b->gameObject().SetActive(shown);
}

} // namespace

void ScreenshotScreen::VisitFields(engine::FieldVisitor& v) {
    UIScreen::VisitFields(v);
    engine::Field(v, "followRate", followRate);
    engine::Field(v, "screenshotSystem", screenshotSystem);
}

void ScreenshotScreen::Wire(engine::Ref<engine::Button>& button, const char* path, void (ScreenshotScreen::*action)()) {
    button = Child<engine::Button>(&transform(), path);
    // The listener keeps a plain pointer to the screen, which fits because the button is looked up
    // below the screen's own transform. A null action stores the button without adding a listener.
    if (engine::Button* b = button.get(); b != nullptr && action != nullptr)
        b->onClick.AddListener([this, action] { (this->*action)(); });
}

void ScreenshotScreen::Awake() {
    instance = this;
    previewRect_ = Child<engine::RectTransform>(&transform(), "Rect");
    flash_ = ChildObject(&transform(), "Rect/Flash");
    if (engine::GameObject* flash = flash_.get())
        capturedImagePreview_ = flash->GetComponentInChildren<engine::RawImage>(true);
    Wire(backButton_, "Back", &ScreenshotScreen::Back);
    Wire(cameraButton_, "Buttons/Camera", &ScreenshotScreen::TakeShot);
    Wire(shareButton_, "Buttons/Share", &ScreenshotScreen::OnShareClicked);
    Wire(discardButton_, "Buttons/Discard", &ScreenshotScreen::Discard);
    // The "Slow" button's action comes from the template.
    Wire(advanceButton_, "Slow", nullptr);
    // The rig is a separate object, not a child of this screen. Without one, the four lookups
    // below give empty references.
    const engine::Transform* rig = screenshotSystem ? &screenshotSystem->transform() : nullptr;
    photoCamera_ = Child<engine::Camera>(rig, "Pivot/Camera");
    overlayCamera_ = Child<engine::Camera>(rig, "OrthoCamera");
    overlayCanvas_ = ChildObject(rig, "OrthoCamera/Canvas");
    shutter_ = Child<engine::AudioSource>(rig, "Sound");
}

void ScreenshotScreen::OnDestroy() {
    // Leaves the slot alone when another screen has already taken it.
    if (instance == this) instance = nullptr;
}

// --- Showing and closing -------------------------------------------------------------------------

void ScreenshotScreen::Enabled() {
    // Made anew for each showing and dropped in OnDisable, so the screen holds no render target
    // while it is closed.
    renderTarget_ = std::make_shared<engine::RenderTexture>(PHOTO_SIZE, PHOTO_SIZE, 24, 4);
    SetShown(shareButton_, false);
    SetShown(advanceButton_, true);
    const Skater* skater = Skater::Instance;
    // Without a skater, rider or spine the target is empty, and LateUpdate then leaves the rig
    // where it stands.
    target_ = skater != nullptr && skater->rider ? skater->rider->middleSpine.get() : nullptr;
    if (engine::GameObject* rig = screenshotSystem.get()) {
        // Jumps straight to the rider; otherwise LateUpdate would ease the rig over from where the
        // last showing left it.
        if (const engine::Transform* t = target_.get()) rig->transform().SetPosition(t->position());
        rig->SetActive(true); // the orbit camera resets on activation
    }
    if (engine::GameObject* canvas = overlayCanvas_.get()) canvas->SetActive(false);
    FitPhotoCamera();
    if (auto* animator = gameObject().GetComponent<engine::Animator>()) (void)animator->Play("Enter");
}

void ScreenshotScreen::OnDisable() {
    // A shot cut short by closing must not keep the camera button and the fitting waiting.
    takingShot = false;
    // Comes after the flag is cleared, since FitPhotoCamera returns early during a shot. It also
    // resets the static shareState, which would otherwise outlast this showing and keep the orbit
    // camera from reading touches.
    Discard();
    if (engine::GameObject* rig = screenshotSystem.get()) rig->SetActive(false);
    // The preview image shares ownership of the photo, so both references have to go before the
    // texture can be freed.
    if (engine::RawImage* image = capturedImagePreview_.get()) image->texture = nullptr;
    photo_.reset();
    // The error code takes up file system failures, while the catch is for GetFilePath, whose
    // platform calls can throw. Neither may stop the rest of the clean-up.
    try {
        std::error_code ignored;
        std::filesystem::remove(GetFilePath(), ignored);
    } catch (const std::exception& e) {
        Analytics::LogException(e, false);
    }
    renderTarget_.reset();
    // Last, once the references to the photo and the render target have been dropped.
    engine::Resources::UnloadUnusedAssets();
}

// --- Per frame -----------------------------------------------------------------------------------

void ScreenshotScreen::Update() {
    if (Gamepad::GetButtonDown(Gamepad::Button::BACK) || Gamepad::GetButtonDown(SCREENSHOT_BUTTON)) {
        // From the review the first press returns to composing, and only a second one leaves photo
        // mode.
        if (shareState)
            Discard();
        else
            Back();
    }
}

void ScreenshotScreen::LateUpdate() {
    // The rig stands still while a photo is reviewed.
    if (shareState) return;
    engine::GameObject* rig = screenshotSystem.get();
    const engine::Transform* t = target_.get();
    if (rig == nullptr || t == nullptr) return;
    const glm::vec3 from = rig->transform().position();
    // The share of the remaining gap closed in this frame. At rate 1 and 60 frames per second it
    // is 1/60, so a gap of 3 units shrinks by 0.05; the rig slows down as it gets near.
    const float k = engine::Time::unscaledDeltaTime() * followRate;
    rig->transform().SetPosition(from + (t->position() - from) * k);
    // Repeated each frame so that the camera's view keeps up when the preview rectangle moves or
    // changes size.
    FitPhotoCamera();
}

engine::Rect ScreenshotScreen::GetPreviewRect() const {
    if (const engine::RectTransform* rect = previewRect_.get()) return engine::RectTransformUtility::PixelRect(*rect, nullptr);
    return {0.0f, 0.0f, static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
}

bool ScreenshotScreen::InputInsidePreviewRect(glm::vec2 point) const { return GetPreviewRect().Contains(point); }

void ScreenshotScreen::FitPhotoCamera() {
    // During a shot the camera has to fill the whole render target; fitting it to the preview now
    // would spoil the picture.
    if (takingShot) return;
    if (engine::Camera* cam = photoCamera_.get()) cam->SetPixelRect(GetPreviewRect());
}

// --- The shot ------------------------------------------------------------------------------------

void ScreenshotScreen::TakeShot() {
    // Shot runs over several frames, in which the button can be pressed again.
    if (takingShot) return;
    StartRoutine(Shot());
}

engine::Routine ScreenshotScreen::Shot() {
    takingShot = true;
    // Remembered so that the routine can put back whatever target was active before the shot.
    engine::RenderTexture* previous = engine::RenderTexture::active();
    engine::RenderTexture::SetActive(renderTarget_.get());
    engine::Camera* cam = photoCamera_.get();
    if (cam != nullptr) {
        cam->SetEnabled(true);
        cam->targetTexture = renderTarget_;
        // Replaces the preview rectangle with the full target. Discard fits the camera to the
        // preview again later.
        cam->rect = {0.0f, 0.0f, 1.0f, 1.0f};
    }
    if (engine::GameObject* canvas = overlayCanvas_.get()) canvas->SetActive(true);
    if (engine::Camera* overlay = overlayCamera_.get()) {
        overlay->gameObject().SetActive(true);
        overlay->targetTexture = renderTarget_;
    }
    // The scene has to be in the target before the overlay is drawn over it one frame later.
    if (cam != nullptr) cam->Render();
    co_await engine::NextFrame();

    // The overlay lies on top of the scene.
    if (engine::Camera* overlay = overlayCamera_.get()) {
        overlay->Render();
        overlay->targetTexture = nullptr;
        overlay->gameObject().SetActive(false);
    }
    if (cam != nullptr) cam->targetTexture = nullptr;
    if (engine::GameObject* canvas = overlayCanvas_.get()) canvas->SetActive(false);
    // Other rendering may have changed the active target while the routine waited, and the pixels
    // below are to come from this one.
    engine::RenderTexture::SetActive(renderTarget_.get());
    // Three colour channels without alpha are enough, since JPEG stores no transparency.
    photo_ = std::make_shared<engine::Texture2D>(PHOTO_SIZE, PHOTO_SIZE, engine::TextureFormat::RGB24, false);
    photo_->ReadPixels({0, 0, PHOTO_SIZE, PHOTO_SIZE}, 0, 0);
    photo_->Apply();
    co_await engine::NextFrame();

    if (engine::RawImage* image = capturedImagePreview_.get()) image->texture = photo_;
    // SavePhoto catches its own exceptions, so a failed write does not end the routine here with
    // takingShot still set. The review then opens all the same, with the picture held in memory.
    SavePhoto();
    engine::RenderTexture::SetActive(previous);
    takingShot = false;
    // The still picture covers the preview from here on, so the live camera rests until Discard
    // enables it again.
    if (cam != nullptr) cam->SetEnabled(false);
    if (engine::AudioSource* sound = shutter_.get()) sound->Play();
    if (engine::GameObject* flash = flash_.get()) flash->SetActive(true);
    SetReviewing(true);
}

void ScreenshotScreen::SavePhoto() {
    try {
        const std::vector<std::uint8_t> jpeg = photo_->EncodeToJPG(JPEG_QUALITY);
        // A false result is turned into an exception, so that encoding and writing errors share
        // one path: a report, then a message to the player.
        if (!Persist::WriteAllBytes(GetFilePath(), jpeg, false)) throw std::runtime_error("the photo could not be written");
    } catch (const std::exception& e) {
        Analytics::LogException(e, false);
        try {
            android::widget::Toast::showText(std::string("Error: ") + e.what(), android::widget::Toast::LENGTH_LONG);
        } catch (const std::exception&) {
            // No platform to show it on: the analytics report stands.
        }
    }
}

// --- Reviewing -----------------------------------------------------------------------------------

void ScreenshotScreen::SetReviewing(bool reviewing) {
    // Static because the orbit camera reads it without holding this screen. Share and discard are
    // shown just when the camera and advance buttons are hidden, so the two sets do not mix.
    shareState = reviewing;
    SetShown(shareButton_, reviewing);
    SetShown(discardButton_, reviewing);
    SetShown(cameraButton_, !reviewing);
    SetShown(advanceButton_, !reviewing);
}

std::string ScreenshotScreen::ShareText() {
    // An empty configured text counts as none, and the built-in one is used.
    if (const std::optional<std::string> text = CloudConfig::GetImageShareText(); text && !text->empty()) return *text;
    return fmt::format(SHARE_FORMAT, SHARE_TAG, WEB_PAGE);
}

void ScreenshotScreen::OnShareClicked() {
    try {
        const engine::Transform* origin = shareButton_ ? &shareButton_->transform() : nullptr;
        // The path lookup can throw as well; the error is then reported and nothing is shared.
        Global::Share(origin, "", ShareText(), GetFilePath());
    } catch (const std::exception& e) {
        Analytics::LogException(e, false);
    }
}

void ScreenshotScreen::Discard() {
    SetReviewing(false);
    if (engine::GameObject* flash = flash_.get()) flash->SetActive(false);
    // Undoes what the shot left behind: the camera was switched off and its rectangle covered the
    // full target, so it is enabled and then fitted to the preview.
    if (engine::Camera* cam = photoCamera_.get()) cam->SetEnabled(true);
    FitPhotoCamera();
}

void ScreenshotScreen::Back() {
    // The screen does not close itself; the game manager is told, and OnDisable cleans up once the
    // screen goes off.
    if (GameManager::instance != nullptr) GameManager::instance->ScreenshotMode();
}

void ScreenshotScreen::Abort() {
    // Back makes the same call, so without the showing test the manager would also be called when
    // photo mode is not on.
    if (instance == nullptr || !instance->isShowing() || GameManager::instance == nullptr) return;
    GameManager::instance->ScreenshotMode();
}

// --- The photo's folder --------------------------------------------------------------------------

std::string ScreenshotScreen::GetFileDir() {
    // A platform call that throws leaves the string empty, so the next request tries again.
    if (externalCacheDir_.empty()) {
        using namespace platform;
        const ObjectRef activity = ToObject(Bridge::GetStatic(Platform::kPlayerClass, "currentActivity"));
        const ObjectRef folder = ToObject(Bridge::Call(activity, "getExternalCacheDir"));
        externalCacheDir_ = ToString(Bridge::Call(folder, "getPath"));
    }
    return externalCacheDir_;
}

// The file name begins with its own slash, so the folder is used without one. The name is fixed,
// so each shot is saved to the same path and OnDisable has a single file to delete.
std::string ScreenshotScreen::GetFilePath() { return GetFileDir() + PHOTO_FILE; }
