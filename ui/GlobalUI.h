#pragma once

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

class UIFader;

/// A scene's full-screen fader and loading indicator.
class GlobalUI : public engine::Serializable<GlobalUI> {
public:
    void VisitFields(engine::FieldVisitor& v);

    static inline GlobalUI* Instance = nullptr;
    [[nodiscard]] static bool hasInstance() { return Instance != nullptr; }

    /// Fade the view in from the fader's colour at the start of the first frame.
    bool fadeOnStart = false;
    engine::Ref<UIFader> fader;
    engine::Ref<engine::GameObject> loading;

    void ShowLoading(bool show);

protected:
    void Awake() override { Instance = this; }
    void Start() override;
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }
};
