#pragma once

#include <array>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/resources/Serializable.h"
#include "engine/math/Color.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"

namespace engine {

class RenderTexture;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

/// A view into the world. Conventions: the camera looks along its transform's +z with +y up;
/// viewport coordinates run 0..1 from the bottom left of the camera's rect; screen coordinates
/// are pixels from the bottom left of its target (the screen, or `targetTexture`); the z of a
/// projected point is its distance in metres in front of the camera (negative behind it).
class Camera final : public Serializable<Camera> {
public:
    Camera();

    float fieldOfView = 60.0f;  ///< vertical, degrees (perspective)
    float nearClipPlane = 0.3f; ///< metres
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f; ///< half the view's height in metres (orthographic)
    /// Cameras draw in ascending depth; equal depths in the order they were enabled.
    float depth = 0.0f;
    /// Layers drawn: bit i for layer i.
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    /// Per layer: objects further than this are not drawn; 0 = the far plane.
    std::array<float, 32> layerCullDistances{};
    /// Cull distances measured as straight-line distance instead of depth along the view.
    bool layerCullSpherical = false;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    /// Part of the target drawn into, normalised (0, 0, 1, 1 = all of it).
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};
    /// Draws into this texture instead of the screen when set.
    std::shared_ptr<RenderTexture> targetTexture;

    /// Width / height of the pixel rect, unless set with `SetAspect`.
    [[nodiscard]] float aspect() const;
    void SetAspect(float a) { aspect_ = a; }
    void ResetAspect() { aspect_ = 0.0f; }

    /// The camera's rect in pixels of its target.
    [[nodiscard]] Rect pixelRect() const;
    /// Sets `rect` from a pixel rectangle of the target.
    void SetPixelRect(const Rect& pixels);
    [[nodiscard]] int pixelWidth() const { return static_cast<int>(pixelRect().width); }
    [[nodiscard]] int pixelHeight() const { return static_cast<int>(pixelRect().height); }

    /// World to view space (left-handed, +z forward), ignoring the transform's scale.
    [[nodiscard]] glm::mat4 worldToCameraMatrix() const;
    /// View to clip space, OpenGL depth range (-1..1).
    [[nodiscard]] glm::mat4 projectionMatrix() const;

    [[nodiscard]] glm::vec3 WorldToViewportPoint(glm::vec3 world) const;
    [[nodiscard]] glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    /// z = metres in front of the camera.
    [[nodiscard]] glm::vec3 ViewportToWorldPoint(glm::vec3 viewport) const;
    [[nodiscard]] glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;
    [[nodiscard]] glm::vec3 ScreenToViewportPoint(glm::vec3 screen) const;
    [[nodiscard]] glm::vec3 ViewportToScreenPoint(glm::vec3 viewport) const;
    /// From the near plane through the point; direction of unit length.
    [[nodiscard]] Ray ViewportPointToRay(glm::vec3 viewport) const;
    [[nodiscard]] Ray ScreenPointToRay(glm::vec3 screen) const;

    /// Draws this camera now into its target through the current device (nothing without one;
    /// a disabled camera draws too, as manual renders need).
    void Render();

    /// The public settings by name; "rect" as [x, y, width, height].
    void VisitFields(FieldVisitor& v);

    /// Enabled cameras on active objects, in draw order (depth, then enabling order).
    [[nodiscard]] static std::vector<Camera*> allCameras();
    /// The enabled camera on an object named "Main Camera", else the first enabled camera
    /// drawing to the screen in draw order; null when there is none.
    [[nodiscard]] static Camera* main();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    [[nodiscard]] glm::vec2 TargetSize() const;
    float aspect_ = 0.0f;
};

} // namespace engine
