/*
 * Start swaps the filter's mesh for a copy, and Update then recolours that copy, leaving other
 * users of the original untouched. Without a source mesh, `mesh` stays null and Update returns
 * early.
 */
#include "world/MeshGradient.h"

#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/resources/Fields.h"

void MeshGradient::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "topColor", topColor);
    engine::Field(v, "bottomColor", bottomColor);
}

void MeshGradient::Start() {
    auto* filter = gameObject().GetComponent<engine::MeshFilter>();
    if (!filter || !filter->sharedMesh)
        return;
    mesh = std::make_shared<engine::Mesh>(*filter->sharedMesh);
    filter->sharedMesh = mesh;
    colors.assign(static_cast<size_t>(mesh->vertexCount()), engine::Color::clear());
    Update();
}

void MeshGradient::Update() {
    if (!mesh)
        return;
    // The size test keeps a mesh of fewer than four vertices from being written past its end.
    for (size_t i = 0; i < colors.size() && i < 4; ++i)
        colors[i] = (i % 2 == 0) ? bottomColor : topColor;
    mesh->SetColors(colors);
}
