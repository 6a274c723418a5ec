/*
 * Registers the shop's component and asset types with the engine's type registry under fixed
 * string names, then installs the shop's profile services. It is a single function that keeps no
 * state of its own.
 */
#include "engine/resources/TypeRegistry.h"
#include "shop/BoardPreviewObj.h"
#include "shop/BoardScreen.h"
#include "shop/BoardSkin.h"
#include "shop/BoostScreen.h"
#include "shop/CharacterDataSet.h"
#include "shop/Costume.h"
#include "shop/CostumePreviewObj.h"
#include "shop/CostumeScreen.h"
#include "shop/GraphicPreviewObj.h"
#include "shop/InsufficientFundsDialog.h"
#include "shop/ItemPreviewRack.h"
#include "shop/ItemPreviewSystem.h"
#include "shop/ItemPrizeDisplay.h"
#include "shop/PackScreen.h"
#include "shop/PackScreenItem.h"
#include "shop/PresentScreen.h"
#include "shop/PrizeWheel.h"
#include "shop/PrizeWheelEnhancementManager.h"
#include "shop/PrizeWheelHelper.h"
#include "shop/PrizeWheelItem.h"
#include "shop/PrizeWheelScreen.h"
#include "shop/ShopItemDataSet.h"
#include "shop/ShopProfileServices.h"
#include "shop/ShopScreen.h"
#include "shop/SpecialBoardPreviewObj.h"

/// The shop's content types; also connects the profile to the item sets.
void RegisterShopTypes() {
    using engine::TypeRegistry;
    // The string is the registered name and the template argument is the class. Nothing ties the
    // two together at compile time, so renaming a class leaves its registered name as it was, and
    // a mistyped string still builds. A new shop component needs its own line here as well as its
    // header above.
    TypeRegistry::RegisterComponent<Costume>("Costume");
    TypeRegistry::RegisterComponent<BoardSkin>("BoardSkin");
    TypeRegistry::RegisterComponent<CostumePreviewObj>("CostumePreviewObj");
    TypeRegistry::RegisterComponent<BoardPreviewObj>("BoardPreviewObj");
    TypeRegistry::RegisterComponent<GraphicPreviewObj>("GraphicPreviewObj");
    TypeRegistry::RegisterComponent<SpecialBoardPreviewObj>("SpecialBoardPreviewObj");
    TypeRegistry::RegisterComponent<ItemPreviewSystem>("ItemPreviewSystem");
    TypeRegistry::RegisterComponent<ItemPreviewRack>("ItemPreviewRack");
    TypeRegistry::RegisterComponent<ShopScreen>("ShopScreen");
    TypeRegistry::RegisterComponent<CostumeScreen>("CostumeScreen");
    TypeRegistry::RegisterComponent<BoardScreen>("BoardScreen");
    TypeRegistry::RegisterComponent<BoostScreen>("BoostScreen");
    TypeRegistry::RegisterComponent<PackScreen>("PackScreen");
    TypeRegistry::RegisterComponent<PackScreenItem>("PackScreenItem");
    TypeRegistry::RegisterComponent<PresentScreen>("PresentScreen");
    TypeRegistry::RegisterComponent<InsufficientFundsDialog>("InsufficientFundsDialog");
    TypeRegistry::RegisterComponent<ItemPrizeDisplay>("ItemPrizeDisplay");
    TypeRegistry::RegisterComponent<PrizeWheel>("PrizeWheel");
    TypeRegistry::RegisterComponent<PrizeWheelItem>("PrizeWheelItem");
    TypeRegistry::RegisterComponent<PrizeWheelHelper>("PrizeWheelHelper");
    TypeRegistry::RegisterComponent<PrizeWheelEnhancementManager>("PrizeWheelEnhancementManager");
    TypeRegistry::RegisterComponent<PrizeWheelScreen>("PrizeWheelScreen");
    // The two data sets are registered as assets, not as components, so they go through a
    // different registry call from the screens, previews and wheel parts above.
    TypeRegistry::RegisterAsset<CharacterDataSet>("CharacterDataSet");
    TypeRegistry::RegisterAsset<ShopItemDataSet>("ShopItemDataSet");
    // This runs on every call of the function, after all the shop types have been registered.
    InstallShopProfileServices();
}
