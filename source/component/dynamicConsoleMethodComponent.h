// DynamicConsoleMethodComponent: a component whose script calls are first offered to its
// enabled forwarding components, the last added first, and then run on the object itself.
#pragma once

#include "component/simComponent.h"

class DynamicConsoleMethodComponent : public SimComponent
{
public:
   DECLARE_CONSOLE_CLASS(DynamicConsoleMethodComponent, SimComponent);

   // Routing "-1" when the object itself has the method, "-2" when only a component has it.
   bool handlesConsoleMethod(const char* fname, const char** routingId) override;

   // Every method call the console makes on a forwarding component reaches its components
   // first: calls argv[0] on the object's components; false when it does not forward calls.
   static bool forwardToComponents(SimObject* object, S32 argc, const char** argv);

   // ---- Virtual operations added to SimComponent's ---------------------------------------
   // Calls argv[0] on every enabled forwarding component from the last to the first, then,
   // with callThis, on this object alone; the object's result, or "" without callThis.
   virtual const char* callMethodArgList(S32 argc, const char** argv, bool callThis = true);
   virtual const char* callMethod(S32 argc, const char** argv, bool callThis = true);
};
