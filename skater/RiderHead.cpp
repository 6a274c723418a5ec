#include "skater/RiderHead.h"

#include "core/GameData.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"
#include "engine/resources/Fields.h"

void RiderHead::VisitFields(engine::FieldVisitor& v) {
    Head::VisitFields(v);
    engine::Field(v, "faceMeshes0", faceMeshes0);
    engine::Field(v, "faceMeshes1", faceMeshes1);
}

void RiderHead::SetCharacterFace(int character) {
    const auto& meshes = character == 0 ? faceMeshes0 : faceMeshes1;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        engine::GameObject* face = faces[i].get();
        // A set shorter than the faces leaves the rest as they are.
        if (!face || i >= meshes.size()) continue;
        if (auto* filter = face->GetComponent<engine::MeshFilter>()) filter->sharedMesh = meshes[i];
    }
    currentCharacter = character;
}

void RiderHead::Step() {
    // Without a profile (tools, tests) there is no character to wear yet.
    if (currentCharacter == -1 && GameData::current) SetCharacterFace(GameData::GetCharacter());
    Head::Step();
}
