#include "screens/HomeScreen.h"

void HomeScreen::Awake() {
    instance = this;
    FindScreens({"Splash", "Front", "Missions", "Settings", "Credits", "Brisko", "Present"});
}
