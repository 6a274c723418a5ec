/*
 * Scales the box axis by axis with the object's unsigned scale.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

ShapeDesc BoxCollider::Shape() const { return ShapeDesc::Box(size_ * AbsScale()); }

}  // namespace engine
