#include "services/BriskoAttribution.h"

#include "core/Global.h"
#include "engine/core/GameObject.h"

void BriskoAttribution::Setup(const std::string& devKey, const std::string& otherPlatformAppId,
                              const std::string& packageId) {
    (void)otherPlatformAppId;
    if (Global::instance == nullptr) return;
    if (instance == nullptr) instance = Global::instance->gameObject().AddComponent<BriskoAttribution>();
    instance->configured_ = !devKey.empty();
    instance->packageId_ = packageId;
}
