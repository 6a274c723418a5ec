#include "world/WorldBuilder.h"

void WorldBuilder::Awake() {
    instance = this;
    rngSeed = -1;
    if (GetRNGSeed) GetRNGSeed();
}
