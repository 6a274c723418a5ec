/*
 * Registers component classes of the screens folder with the engine's type registry, pairing each
 * class with a string name. One free function does all of it, as a flat run of calls that take no
 * input from one another, with no branch, no result and no state kept here. The registry learns of
 * these classes from this function only once it has run, so the call has to come before anything
 * that relies on the names.
 */
#include "engine/resources/TypeRegistry.h"
#include "screens/BriskoScreen.h"
#include "screens/CrashScreen.h"
#include "screens/CreditsScreen.h"
#include "screens/FrontScreen.h"
#include "screens/GameOverScreen.h"
#include "screens/HUDScreen.h"
#include "screens/HeadStartDialog.h"
#include "screens/HomeMainScreen.h"
#include "screens/HomeScreen.h"
#include "screens/HomeUIScreen.h"
#include "screens/IntroScreen.h"
#include "screens/LoadingBackground.h"
#include "screens/MeScreen.h"
#include "screens/MissionScreen.h"
#include "screens/MissionStub.h"
#include "screens/MissionUpdatesScreen.h"
#include "screens/NotificationArea.h"
#include "screens/NotificationPopup.h"
#include "screens/NotificationStub.h"
#include "screens/PauseScreen.h"
#include "screens/PlateAnimatorController.h"
#include "screens/ReplayScreen.h"
#include "screens/ReviveScreen.h"
#include "screens/SettingsScreen.h"
#include "screens/SocialScreen.h"

// A new component needs its header included above and one more call here, with the class as
// template argument and its name as text. Nothing derives the text from the class, so the compiler
// cannot notice when the two differ: if SocialScreen were renamed in C++ alone, it would still be
// registered as "SocialScreen".
void RegisterScreensTypes() {
    engine::TypeRegistry::RegisterComponent<BriskoScreen>("BriskoScreen");
    engine::TypeRegistry::RegisterComponent<CrashScreen>("CrashScreen");
    engine::TypeRegistry::RegisterComponent<CreditsScreen>("CreditsScreen");
    engine::TypeRegistry::RegisterComponent<LoadingBackground>("LoadingBackground");
    engine::TypeRegistry::RegisterComponent<MeScreen>("MeScreen");
    engine::TypeRegistry::RegisterComponent<SettingsScreen>("SettingsScreen");
    engine::TypeRegistry::RegisterComponent<SocialScreen>("SocialScreen");
    engine::TypeRegistry::RegisterComponent<GameOverScreen>("GameOverScreen");
    engine::TypeRegistry::RegisterComponent<HUDScreen>("HUDScreen");
    engine::TypeRegistry::RegisterComponent<HeadStartDialog>("HeadStartDialog");
    engine::TypeRegistry::RegisterComponent<HomeMainScreen>("HomeMainScreen");
    engine::TypeRegistry::RegisterComponent<HomeScreen>("HomeScreen");
    engine::TypeRegistry::RegisterComponent<HomeUIScreen>("HomeUIScreen");
    engine::TypeRegistry::RegisterComponent<FrontScreen>("FrontScreen");
    engine::TypeRegistry::RegisterComponent<IntroScreen>("IntroScreen");
    engine::TypeRegistry::RegisterComponent<MissionScreen>("MissionScreen");
    engine::TypeRegistry::RegisterComponent<MissionStub>("MissionStub");
    engine::TypeRegistry::RegisterComponent<MissionUpdatesScreen>("MissionUpdatesScreen");
    engine::TypeRegistry::RegisterComponent<NotificationArea>("NotificationArea");
    engine::TypeRegistry::RegisterComponent<NotificationPopup>("NotificationPopup");
    engine::TypeRegistry::RegisterComponent<NotificationStub>("NotificationStub");
    engine::TypeRegistry::RegisterComponent<PauseScreen>("PauseScreen");
    engine::TypeRegistry::RegisterComponent<PlateAnimatorController>("PlateAnimatorController");
    engine::TypeRegistry::RegisterComponent<ReplayScreen>("ReplayScreen");
    engine::TypeRegistry::RegisterComponent<ReviveScreen>("ReviveScreen");
}
