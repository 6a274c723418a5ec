/*
 * Supplies the key total to the base counter, or -1 while no data is loaded.
 */
#include "ui/UIKeys.h"

#include "core/GameData.h"

int UIKeys::GetValue() { return GameData::IsLoaded() ? GameData::GetTotalKeyCount() : -1; }
