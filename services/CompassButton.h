#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Serializable.h"

namespace engine {
class GameObject;
}

/// The button that shows itself while the missions service is available, with a small counter
/// of pending rewards in its child "Counter". The counter's text element comes with the canvas:
/// until then the text it would show is kept in `counterText`.
class CompassButton : public engine::Serializable<CompassButton> {
public:
    void VisitFields(engine::FieldVisitor& v) { engine::Field(v, "timeTillCounterCheck", timeTillCounterCheck); }

    /// Activates or deactivates the button's own object.
    void ShowHideCompassButton(bool show);

    /// The child "Counter"; null when the template has none.
    engine::Ref<engine::GameObject> counterObject;
    /// What the counter shows: the pending rewards, "99" for 99 or more.
    std::string counterText;
    /// Unscaled seconds until the next counter refresh.
    float timeTillCounterCheck = 0.0f;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    int handler_ = 0;
};
