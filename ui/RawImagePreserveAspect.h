#pragma once

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class RawImage;
}

/// Keeps a square texture undistorted and centred in any rectangle of its raw image.
class RawImagePreserveAspect : public engine::Serializable<RawImagePreserveAspect> {
public:
    void VisitFields(engine::FieldVisitor&) {}

protected:
    void Update() override;

private:
    engine::Ref<engine::RawImage> image_;
};
