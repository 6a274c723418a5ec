/*
 * Binds an effect asset's content fields; `template` is a C++ keyword, hence the member
 * `effectTemplate`.
 */
#include "presentation/ParticleFX.h"

#include "engine/resources/Fields.h"

void ParticleFX::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "template", effectTemplate);
    engine::Field(v, "poolSize", poolSize);
    engine::Field(v, "typeID", typeID);
}
