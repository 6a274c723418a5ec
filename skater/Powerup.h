#pragma once

#include "core/DataSetItem.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Serializable.h"

/// One power-up of the skater (shield, shrink, repel, magnet). So far only its data-set entry.
class Powerup : public engine::Serializable<Powerup> {
public:
    /// A power-up's entry in the "Powerups" data set; `ID` is the power-up id.
    struct Data : DataSetItem {
        /// Seconds at level 1.
        float minDuration = 5;
        /// The end of the level scale; also the length of a head start.
        float maxDuration = 15;

        void VisitFields(engine::FieldVisitor& v) override {
            DataSetItem::VisitFields(v);
            engine::Field(v, "minDuration", minDuration);
            engine::Field(v, "maxDuration", maxDuration);
        }
    };

    void VisitFields(engine::FieldVisitor&) {}
};
