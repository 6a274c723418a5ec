/*
 * Wires the skip button on waking; a click only raises a flag.
 */
#include "screens/CrashScreen.h"

#include "screens/ScreenChildren.h"

void CrashScreen::Awake() { (void)ScreenChildren::OnClick(&transform(), "Skip", [this] { OnClick_Skip(); }); }
