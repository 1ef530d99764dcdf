// Switching input polling, forwarded to the hooks the input layer installs.
#include "platform/platformInput.h"

namespace
{
PlatformInput::Hooks sHooks;
} // namespace

void PlatformInput::setHooks(const Hooks& hooks)
{
   sHooks = hooks;
}

bool Input::isActive()
{
   return sHooks.isActive && sHooks.isActive();
}

void Input::activate()
{
   if (sHooks.activate)
      sHooks.activate();
}

void Input::deactivate()
{
   if (sHooks.deactivate)
      sHooks.deactivate();
}
