/*
 * Enters the core's components and data assets in the engine's type registry, each under a fixed
 * name. It has to run before content that uses these names is loaded.
 */
#include "core/InstanceLimit.h"
#include "core/ObjectPool.h"
#include "core/PoolPrewarmData.h"
#include "core/TimeControlButton.h"
#include "core/TimeScaleController.h"
#include "core/TimeScalePitch.h"
#include "engine/resources/TypeRegistry.h"
#include "shop/CostumeDataSet.h"
#include "shop/DeckDataSet.h"
#include "shop/GraphicDataSet.h"
#include "shop/SpecialBoardSet.h"
#include "shop/TruckDataSet.h"

/// The content types of the game core, and the item data sets it loads for the shop.
void RegisterCoreTypes() {
    using engine::TypeRegistry;
    // The names are written out as strings, so renaming a class does not change the name it is
    // registered under.
    TypeRegistry::RegisterComponent<ObjectPool>("ObjectPool");
    TypeRegistry::RegisterComponent<TimeScaleController>("TimeScaleController");
    TypeRegistry::RegisterComponent<TimeControlButton>("TimeControlButton");
    TypeRegistry::RegisterComponent<TimeScalePitch>("TimeScalePitch");
    TypeRegistry::RegisterComponent<InstanceLimit>("InstanceLimit");
    // Data assets have a registration call of their own, since they are loaded as resources and
    // not attached to a game object. A new item data set belongs in this group.
    TypeRegistry::RegisterAsset<PoolPrewarmData>("PoolPrewarmData");
    TypeRegistry::RegisterAsset<CostumeDataSet>("CostumeDataSet");
    TypeRegistry::RegisterAsset<DeckDataSet>("DeckDataSet");
    TypeRegistry::RegisterAsset<TruckDataSet>("TruckDataSet");
    TypeRegistry::RegisterAsset<GraphicDataSet>("GraphicDataSet");
    TypeRegistry::RegisterAsset<SpecialBoardSet>("SpecialBoardSet");
}
