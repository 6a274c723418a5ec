#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/canvas/RawImage.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Serializable.h"

/// Renders the scene's cameras into a down-scaled render texture; the quality setting applies
/// only while one exists (`instance`).
class RenderTargetCamera : public engine::Serializable<RenderTargetCamera> {
public:
    void VisitFields(engine::FieldVisitor& v) {
        engine::Field(v, "test", test);
        engine::Field(v, "targetCameras", targetCameras);
        engine::Field(v, "canvasImage", canvasImage);
    }

    static inline RenderTargetCamera* instance = nullptr;

    /// Test mode: renders at half resolution from the start, whatever scale is asked for.
    bool test = false;
    std::vector<engine::Ref<engine::Camera>> targetCameras;
    /// Shows the texture on the screen.
    engine::Ref<engine::RawImage> canvasImage;
    /// Screen width, height, 0 when the texture was made.
    glm::vec3 screenRes{0.0f};

    /// Renders at `scale` of the screen: exactly 1 (outside test mode) drops the texture, clears
    /// `instance` and switches this object off; otherwise makes a new texture of the truncated
    /// size with a 24-bit depth buffer for every target camera, shown by `canvasImage`.
    void UpdateTargetScale(float scale);
    [[nodiscard]] const std::shared_ptr<engine::RenderTexture>& GetTarget() const { return target_; }

protected:
    void Awake() override { instance = this; }
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

private:
    void ReleaseTarget();
    std::shared_ptr<engine::RenderTexture> target_;
};
