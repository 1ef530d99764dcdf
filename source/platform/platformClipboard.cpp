// The system clipboard, forwarded to the hooks the window layer installs.
#include "platform/platformClipboard.h"

namespace
{
PlatformClipboard::Hooks sHooks;
} // namespace

void PlatformClipboard::setHooks(const Hooks& hooks)
{
   sHooks = hooks;
}

const char* Platform::getClipboard()
{
   const char* text = sHooks.get ? sHooks.get() : nullptr;
   return text ? text : "";
}

bool Platform::setClipboard(const char* text)
{
   return sHooks.set && sHooks.set(text);
}
