#include "services/BriskoCompass.h"

void BriskoCompass::StartRound() {
    if (instance != nullptr) ++instance->roundsStarted_;
}
