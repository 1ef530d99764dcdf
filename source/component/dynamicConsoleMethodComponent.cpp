// DynamicConsoleMethodComponent: call forwarding to components, offered by the console's method
// calls, and the callMethod script method.
#include "component/dynamicConsoleMethodComponent.h"

#include "console/consoleConstructor.h"
#include "core/vector.h"

// Offers a script call to the components in the list before the object itself handles it. The
// console asks handlesConsoleMethod whether a name can be called, while forwardToComponents and
// the script method callMethod both end in callMethodArgList, which walks the list.
IMPLEMENT_CONSOLE_CLASS(DynamicConsoleMethodComponent);

bool DynamicConsoleMethodComponent::forwardToComponents(SimObject* object, S32 argc, const char** argv)
{
   DynamicConsoleMethodComponent* component = consoleCast<DynamicConsoleMethodComponent>(object);
   if (!component)
      return false;
   // The object's own method is left out here; true reports that the object forwards calls, even
   // if no component had the method.
   component->callMethod(argc, argv, false);
   return true;
}

bool DynamicConsoleMethodComponent::handlesConsoleMethod(const char* fname, const char** routingId)
{
   // The object's own method is tested first, so "-1" wins when a component has the method too.
   if (isMethod(fname))
   {
      *routingId = "-1";
      return true;
   }
   MutexHandle lock;
   lock.lock(getComponentMutex());
   for (SimComponent* component : getComponentList())
      if (component->isMethod(fname))
      {
         *routingId = "-2";
         return true;
      }
   return false;
}

const char* DynamicConsoleMethodComponent::callMethodArgList(S32 argc, const char** argv, bool callThis)
{
   if (argc < 1)
      return "";
   // The interned name outlives the calls and is put back into argv[0] before each one, so a call
   // that alters the vector cannot change what runs next.
   StringTableEntry method = StringTable::insert(argv[0]);
   if (hasComponents())
   {
      MutexHandle lock;
      lock.lock(getComponentMutex());
      // By position from the end: a forwarded call may change the list.
      for (U32 i = getComponentList().size(); i > 0; i--)
      {
         // If three components are listed and the first call removes two, position 1 is now past
         // the end and is skipped, and position 0 is still called.
         if (i - 1 >= getComponentList().size())
            continue;
         argv[0] = method;
         DynamicConsoleMethodComponent* component =
            dynamic_cast<DynamicConsoleMethodComponent*>(getComponentList()[i - 1]);
         if (component && component->isEnabled())
            Con::execute(component, argc, argv, false);
      }
   }
   argv[0] = method;
   // The object goes last and supplies the result; the components' results are dropped. True keeps
   // this call from being offered to the components again.
   return callThis ? Con::execute(this, argc, argv, true) : "";
}

const char* DynamicConsoleMethodComponent::callMethod(S32 argc, const char** argv, bool callThis)
{
   return callMethodArgList(argc, argv, callThis);
}

ConsoleMethod(DynamicConsoleMethodComponent, callMethod, void, 3, 64,
              "(methodName, argi) Calls script defined method\n"
              "@param methodName The method's name as a string\n"
              "@param argi Any arguments to pass to the method\n"
              "@return No return value"
              "@note %obj.callMethod( %methodName, %arg1, %arg2, ... );\n")
{
   // The call's vector: the method name, the object, then the arguments.
   Vector<const char*> call;
   // For %obj.callMethod("jump", 5) the incoming vector is callMethod, object, jump, 5, and the
   // one built here is jump, object, 5.
   call.push_back(argv[2]);
   call.push_back(argv[1]);
   for (S32 i = 3; i < argc; i++)
      call.push_back(argv[i]);
   object->callMethod(S32(call.size()), call.address(), true);
}
