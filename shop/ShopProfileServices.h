#pragma once

/// Fills what the profile asks of the shop (`GameData::services`): item indices by id, a
/// costume's character and the money products. The sets load lazily, so this is safe before
/// any resource root exists; the type registration calls it before main.
void InstallShopProfileServices();
