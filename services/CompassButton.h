#pragma once

#include "engine/core/Ref.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Serializable.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

/// The button that shows itself while the missions service is available, with a small counter
/// of pending rewards in its child "Counter" (whose first text element shows the number). The
/// tap action and the place in the screens come with the button's template.
class CompassButton : public engine::Serializable<CompassButton> {
public:
    void VisitFields(engine::FieldVisitor& v) { engine::Field(v, "timeTillCounterCheck", timeTillCounterCheck); }

    /// Activates or deactivates the button's own object.
    void ShowHideCompassButton(bool show);

    /// The child "Counter"; null when the template has none.
    engine::Ref<engine::GameObject> counterObject;
    /// The first text element of the counter (also an inactive one); null when there is none.
    /// It shows the pending rewards, "99" for 99 or more.
    engine::Ref<engine::Text> counterText;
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
