#pragma once

/// Fills `Global::services` with calls through the platform's object bridge, the way the phone
/// build talks to its activity: the television check, starting intents (share, home), the
/// activity spinner. Needs a living `platform::Platform`; without one `Global` keeps its
/// desktop answers.
void ConnectGlobalToPlatform();
