#pragma once

#include "engine/resources/Fields.h"
#include "engine/resources/Serializable.h"

/// A slow wobble of its node's local position from 2-D noise: up to `heightScale` metres up and
/// down (`verticalNoise`) and `widthScale` metres sideways (`horizontalNoise`); z stays.
class CameraNoise : public engine::Serializable<CameraNoise> {
public:
    void VisitFields(engine::FieldVisitor& v) {
        engine::Field(v, "heightScale", heightScale);
        engine::Field(v, "widthScale", widthScale);
        engine::Field(v, "verticalNoise", verticalNoise);
        engine::Field(v, "horizontalNoise", horizontalNoise);
        engine::Field(v, "timeScale", timeScale);
    }

    float heightScale = 1.0f;
    float widthScale = 1.0f;
    bool verticalNoise = true;
    bool horizontalNoise = false;
    /// How fast the noise is read, per second of game time.
    float timeScale = 1.0f;

protected:
    void Update() override;
};
