/*
 * Keeps one process-wide theme set, loaded from the resource root on first request and replaceable
 * through SetInstance.
 */
#include "world/ThemeInfoSet.h"

#include "core/Global.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Resources.h"
#include "world/ThemeInfo.h"

void ThemeInfoSet::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "data", data);
}

ThemeInfoSet* ThemeInfoSet::instance() {
    if (!instance_)
        instance_ = engine::Resources::Load<ThemeInfoSet>(Global::ResourceRoot() + "/ThemeSet");
    // The pointer is borrowed: SetInstance can release the set behind it.
    return instance_.get();
}

void ThemeInfoSet::SetInstance(std::shared_ptr<ThemeInfoSet> set) {
    instance_ = std::move(set);
}
