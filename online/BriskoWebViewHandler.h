#pragma once

#include "engine/core/Cloneable.h"
#include "engine/core/Event.h"

/// Keeps the web view modal on the "Global" object: while it is active, Escape or the
/// gamepad's BACK closes it and raises `nativeModalDismissedEvent` once.
class BriskoWebViewHandler : public engine::Cloneable<BriskoWebViewHandler> {
public:
    /// A web view is showing and waits to be closed.
    bool modalActive = false;
    engine::Event<> nativeModalDismissedEvent;

    /// Closes the modal now (what Escape and BACK do); nothing when none is active.
    void Dismiss();

protected:
    void Update() override;
};
