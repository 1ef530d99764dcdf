// The installed seams of the console (see consoleHooks.h).
#include "console/consoleHooks.h"

namespace
{
Con::ScriptHooks gScriptHooks;
Con::ObjectHooks gObjectHooks;
Con::MainThreadCall gMainThreadCall = nullptr;
} // namespace

void Con::setScriptHooks(const ScriptHooks& hooks)
{
   gScriptHooks = hooks;
}

void Con::setObjectHooks(const ObjectHooks& hooks)
{
   gObjectHooks = hooks;
}

void Con::setMainThreadCall(MainThreadCall call)
{
   gMainThreadCall = call;
}

const Con::ScriptHooks& Con::scriptHooks()
{
   return gScriptHooks;
}

const Con::ObjectHooks& Con::objectHooks()
{
   return gObjectHooks;
}

Con::MainThreadCall Con::mainThreadCall()
{
   return gMainThreadCall;
}
