// Switching the polling of the input devices on and off. The input layer
// (platformWin32/winDirectInput.cpp) implements these; until it started, input is never active
// and switching it changes nothing.
#pragma once

namespace Input
{
bool isActive();
void activate();
void deactivate();
} // namespace Input
