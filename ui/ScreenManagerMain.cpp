#include "ui/ScreenManagerMain.h"

void ScreenManagerMain::Open(Screen screen, int subScreen) {
    openScreen_ = static_cast<int>(screen);
    openSubScreen_ = subScreen;
}

void ScreenManagerMain::OnDestroy() {
    if (instance == this) instance = nullptr;
}
