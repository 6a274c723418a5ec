#pragma once

#include "engine/resources/Serializable.h"

/// Gives its renderer the scroll controller's cloned material at `materialIndex` (none when out
/// of range), so every renderer of one index shares one scrolling material.
class GetScrollMaterial : public engine::Serializable<GetScrollMaterial> {
public:
    int materialIndex = 0;

    void VisitFields(engine::FieldVisitor& v);

protected:
    void OnEnable() override { Apply(); }
    void Start() override { Apply(); }

private:
    void Apply();
};
