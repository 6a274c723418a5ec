#include "presentation/AudioMaterial.h"

#include "engine/resources/Fields.h"

// In templates a component's "type" key names the component, so the surface is "materialType".
void AudioMaterial::VisitFields(engine::FieldVisitor& v) { engine::Field(v, "materialType", type); }
