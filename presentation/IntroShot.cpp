/*
 * Looks up the take's posed board and rider once, in `Awake`, inactive children included.
 */
#include "presentation/IntroShot.h"

#include "engine/core/GameObject.h"
#include "presentation/IntroBoard.h"
#include "presentation/IntroRider.h"

void IntroShot::Awake() {
    board = gameObject().GetComponentInChildren<IntroBoard>(true);
    rider = gameObject().GetComponentInChildren<IntroRider>(true);
}
