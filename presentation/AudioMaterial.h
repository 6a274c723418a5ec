#pragma once

#include "engine/resources/Serializable.h"
#include "presentation/AudioMaterialManager.h"

/// The surface a street collider is made of, for the board's surface sounds.
class AudioMaterial : public engine::Serializable<AudioMaterial> {
public:
    void VisitFields(engine::FieldVisitor& v);

    AudioMaterialManager::Material::Type type = AudioMaterialManager::Material::Type::Stone;
};
