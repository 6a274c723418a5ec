#pragma once

#include "engine/resources/Serializable.h"

/// The store facade on the "Global" object; its creation starts the billing client.
class StoreManager : public engine::Serializable<StoreManager> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    static inline StoreManager* instance = nullptr;

    /// Once, adds the store facade to the "Global" object.
    static void Create();

protected:
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};
