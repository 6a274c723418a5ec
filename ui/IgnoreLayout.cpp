/*
 * Opts an object out of automatic layout once, at Awake; the setting lives on the layout element,
 * so this component can then go.
 */
#include "ui/IgnoreLayout.h"

#include "engine/canvas/LayoutElement.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"

void IgnoreLayout::Awake() {
    auto* element = gameObject().GetComponent<engine::LayoutElement>();
    if (!element) element = gameObject().AddComponent<engine::LayoutElement>();
    element->ignoreLayout = true;
    engine::Destroy(this);
}
