/*
 * Dresses a preview model by looking up a graphic's entry and putting its texture on the material
 * of each listed renderer.
 */
#include "shop/GraphicPreviewObj.h"

#include "engine/render/Material.h"
#include "engine/resources/Fields.h"
#include "shop/GraphicDataSet.h"

void GraphicPreviewObj::VisitFields(engine::FieldVisitor& v) { engine::Field(v, "graphicRenderers", graphicRenderers); }

void GraphicPreviewObj::Skin(int index) {
    const GraphicDataSet* set = GraphicDataSet::instance();
    const BoardSkin::GraphicData* entry = set ? set->GetData(index) : nullptr;
    // Without the data set or the entry, the model keeps the texture it had.
    if (!entry) return;
    for (const auto& ref : graphicRenderers)
        if (engine::Renderer* r = ref.get())
            if (const auto material = r->material()) material->SetMainTexture(entry->texture);
}
