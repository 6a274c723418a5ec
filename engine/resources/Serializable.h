#pragma once

#include "engine/core/CloneMap.h"
#include "engine/core/Cloneable.h"
#include "engine/resources/FieldVisitor.h"

namespace engine {

/// The base for components whose fields content files set: list the fields once in
/// `void VisitFields(FieldVisitor&)` (calling the base class's first) and this gives the
/// component its copy for `Instantiate` and points its references into a cloned tree at the
/// clone's objects.
template <class Derived, class Base = Behaviour>
class Serializable : public Cloneable<Derived, Base> {
public:
    using Cloneable<Derived, Base>::Cloneable;

    void RemapReferences(const CloneMap& map) override {
        Base::RemapReferences(map);
        struct Remapper final : RefVisitor {
            explicit Remapper(const CloneMap& m) : map(m) {}
            void VisitRef(std::string_view, RefSlot& slot) override { slot.Set(map.Map(slot.Get())); }
            const CloneMap& map;
        } remapper(map);
        static_cast<Derived&>(*this).VisitFields(remapper);
    }
};

} // namespace engine
