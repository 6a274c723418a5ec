#include "presentation/AudioMaterial.h"

#include "engine/resources/Fields.h"

void AudioMaterial::VisitFields(engine::FieldVisitor& v) { engine::Field(v, "type", type); }
