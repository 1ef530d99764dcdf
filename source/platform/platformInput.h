// Switching the polling of the input devices on and off. The input layer installs its devices
// through the hooks; until then input is never active and switching it changes nothing.
#pragma once

#include "platform/types.h"

namespace Input
{
bool isActive();
void activate();
void deactivate();
} // namespace Input

namespace PlatformInput
{
struct Hooks
{
   bool (*isActive)() = nullptr;
   void (*activate)() = nullptr;
   void (*deactivate)() = nullptr;
};

// Installs the input layer; a default Hooks removes it. A seam kept on purpose: the input
// devices present differ between machines.
void setHooks(const Hooks& hooks);
} // namespace PlatformInput
