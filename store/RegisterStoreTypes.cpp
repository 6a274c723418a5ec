#include "engine/resources/TypeRegistry.h"
#include "store/AdMediation.h"
#include "store/PurchasePackObject.h"
#include "store/StoreManager.h"

void RegisterStoreTypes() {
    engine::TypeRegistry::RegisterComponent<StoreManager>("StoreManager");
    engine::TypeRegistry::RegisterComponent<AdMediation>("AdMediation");
    engine::TypeRegistry::RegisterAsset<PurchasePackObject>("PurchasePackObject");
}
