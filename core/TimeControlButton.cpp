/*
 * Sends press and release to the event pair of the button's direction; disabling a held button
 * also sends the release.
 */
#include "core/TimeControlButton.h"

void TimeControlButton::OnPointerDown() {
    (direction == Direction::Fast ? onFastButtonDown : onSlowButtonDown).Invoke();
    buttonDown = true;
}

void TimeControlButton::OnPointerUp() {
    (direction == Direction::Fast ? onFastButtonUp : onSlowButtonUp).Invoke();
    buttonDown = false;
}

void TimeControlButton::OnDisable() {
    if (buttonDown) OnPointerUp();
}
