/*
 * Enters the store's components and its pack asset in the engine's type registry under fixed
 * names; run it before those names are looked up.
 */
#include "engine/resources/TypeRegistry.h"
#include "store/AdMediation.h"
#include "store/BannerSystem.h"
#include "store/PurchasePackObject.h"
#include "store/StoreManager.h"

void RegisterStoreTypes() {
    engine::TypeRegistry::RegisterComponent<StoreManager>("StoreManager");
    engine::TypeRegistry::RegisterComponent<AdMediation>("AdMediation");
    engine::TypeRegistry::RegisterComponent<BannerSystem>("BannerSystem");
    engine::TypeRegistry::RegisterAsset<PurchasePackObject>("PurchasePackObject");
}
