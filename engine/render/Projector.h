#pragma once

#include <cstdint>
#include <memory>

#include "engine/render/Material.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Serializable.h"

namespace engine {

/// Projects a material onto what lies in front of it (blob shadows). Kept as state: the devices
/// draw no projections, so switching one on or off changes nothing on screen.
class Projector final : public Serializable<Projector> {
public:
    float nearClipPlane = 0.1f;
    float farClipPlane = 100.0f;
    float fieldOfView = 60.0f;
    bool orthographic = false;
    float orthographicSize = 10.0f;
    float aspectRatio = 1.0f;
    std::shared_ptr<Material> material;
    /// Layers it does not project onto: bit i for layer i.
    std::uint32_t ignoreLayers = 0;

    void VisitFields(FieldVisitor& v) {
        Field(v, "nearClipPlane", nearClipPlane);
        Field(v, "farClipPlane", farClipPlane);
        Field(v, "fieldOfView", fieldOfView);
        Field(v, "orthographic", orthographic);
        Field(v, "orthographicSize", orthographicSize);
        Field(v, "aspectRatio", aspectRatio);
        Field(v, "material", material);
        Field(v, "ignoreLayers", ignoreLayers);
    }
};

} // namespace engine
