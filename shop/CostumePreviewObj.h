#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/resources/Serializable.h"
#include "shop/Costume.h"
#include "shop/ItemPreviewObject.h"

namespace engine {
class GameObject;
class SkinnedMeshRenderer;
}  // namespace engine

/// A preview of one costume body part, or of a whole set (`All`, four renderers). Head and
/// whole-set models show the face plate of the set's character: the first two children of
/// "Root/MiddleSpine/Head" are character 0's and character 1's plates.
class CostumePreviewObj : public engine::Serializable<CostumePreviewObj, ItemPreviewObject> {
public:
    Costume::PartType partType = Costume::PartType::Head;

    std::vector<engine::Ref<engine::SkinnedMeshRenderer>> skinRenderers;
    std::map<std::string, engine::Ref<engine::Transform>> bones;
    std::vector<engine::Ref<engine::GameObject>> facePlates;

    void Initialize() override;
    /// Copies costume set `index`'s part (or all four) like `Costume::SkinPart`.
    void Skin(int index) override;
    void VisitFields(engine::FieldVisitor& v);

private:
    void ShowFace(int character);
};
