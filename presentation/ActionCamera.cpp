#include "presentation/ActionCamera.h"

void ActionCamera::Init() {
    active_ = false;
    playerRested = false;
}
