/*
 * Looks up the spline once, on waking, and keeps it in `path`.
 */
#include "world/SectionPath.h"

#include "engine/animation/Spline.h"
#include "engine/core/GameObject.h"

void SectionPath::Awake() { path = gameObject().GetComponent<engine::Spline>(); }
