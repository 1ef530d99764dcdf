// The script methods of SimComponent: adding and removing components by name, the component
// list, and the enabled flag.
#include "component/simComponent.h"

#include "console/consoleConstructor.h"
#include "sim/simBase.h"
#include "platform/platformString.h"

namespace
{
// Finds each argument from argv[2] on as a component and applies the operation; names that
// find nothing are printed with the method's own prefix.
template <class Operation>
bool forEachNamedComponent(S32 argc, const char** argv, const char* method, Operation operation)
{
   // The argument limits of the two callers, 3 and 64, count the two leading entries that are
   // skipped here. A call therefore carries at least one name, and at most 62, in argv[2] to
   // argv[63].
   for (S32 i = 2; i < argc; i++)
   {
      // Has no initial value, so it may be used only in the branch where findObject succeeded. A
      // name that fails is reported and the loop goes on with the next one.
      SimComponent* component;
      if (Sim::findObject(argv[i], component))
         operation(component);
      else
         Con::printf("SimComponent::%s - Invalid Component Object \"%s\"", method, argv[i]);
   }
   return true;
}
} // namespace

ConsoleMethod(SimComponent, addComponents, bool, 3, 64,
              "%obj.addComponents( %compObjName, %compObjName2, ... );\n"
              "Adds additional components to current list.\n"
              "@param Up to 62 component names\n"
              "@return Returns true on success, false otherwise.")
{
   // The lambda holds the object pointer only for the length of this call, as the helper runs it
   // at once for each name found, in argument order.
   return forEachNamedComponent(argc, argv, "addComponents",
                                [object](SimComponent* component) { object->addComponent(component); });
}

ConsoleMethod(SimComponent, removeComponents, bool, 3, 64,
              "%obj.removeComponents( %compObjName, %compObjName2, ... );\n"
              "Removes components by name from current list.\n"
              "@param objNamex Up to 62 component names\n"
              "@return Returns true on success, false otherwise.")
{
   return forEachNamedComponent(argc, argv, "removeComponents",
                                [object](SimComponent* component) { object->removeComponent(component); });
}

ConsoleMethod(SimComponent, getComponentCount, S32, 2, 2,
              "() Get the current component count\n"
              "@return The number of components in the list as an integer")
{
   return S32(object->getComponentCount());
}

ConsoleMethod(SimComponent, getComponent, S32, 3, 3,
              "(idx) Get the component corresponding to the given index.\n"
              "@param idx An integer index value corresponding to the desired component.\n"
              "@return The id of the component at the given index as an integer")
{
   S32 index = strToInt(argv[2]);
   // With three components, 0 to 2 pass, while 3 and -1 are reported. The sign is tested first so
   // that the cast to unsigned only sees values it keeps unchanged.
   if (index < 0 || U32(index) >= object->getComponentCount())
   {
      Con::errorf("SimComponent::getComponent - Invalid index %d", index);
      // A script gets 0 in place of an id, so it has to test for 0 before using the result.
      return 0;
   }
   // Scripts refer to objects by id, so the id is returned and not the pointer.
   return S32(object->getComponent(U32(index))->getId());
}

ConsoleMethod(SimComponent, setEnabled, void, 3, 3,
              "(enabled) Sets or unsets the enabled flag\n"
              "@param enabled Boolean value\n"
              "@return No return value")
{
   // Both argument limits are 3, so argv[2] is present here.
   object->setEnabled(strToBool(argv[2]));
}

ConsoleMethod(SimComponent, isEnabled, bool, 2, 2,
              "() Check whether SimComponent is currently enabled\n"
              "@return true if enabled and false if not")
{
   return object->isEnabled();
}
