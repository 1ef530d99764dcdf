// The script methods of SimSet, which every group has too.
#include "sim/simSet.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "sim/simBase.h"
#include "platform/platformString.h"

// Binds script calls on a set to the matching C++ methods of SimSet. The two numbers in each
// binding bound argc, which also counts the method name and the set, so script arguments start at
// argv[2] and the bodies read required ones without testing argc. Objects named by a script go
// through Sim::findObject first; depending on the method, a failed lookup is printed to the
// console or passed over in silence. Single objects are handed back as ids, not pointers.
ConsoleMethod(SimSet, listObjects, void, 2, 2, "() Prints the object data within the set\n@return No return value")
{
   object->listObjects();
}

ConsoleMethod(SimSet, add, void, 3, 0,
              "(obj1,...) Adds given listy of objects to the SimSet.\n"
              "@param obj_i (i is unilimited) Variable list of objects to add\n"
              "@return No return value")
{
   for (S32 i = 2; i < argc; i++)
   {
      // A failed lookup costs only its own entry: in add(a, missing, b) the message is printed for
      // the second name and both a and b are still added.
      if (SimObject* member = Sim::findObject(argv[i]))
         object->addObject(member);
      else
         Con::printf("Set::add: Object \"%s\" doesn't exist", argv[i]);
   }
}

ConsoleMethod(SimSet, remove, void, 3, 0,
              "(obj1,...) Removes given listy of objects from the SimSet.\n"
              "@param obj_i (i is unilimited) Variable list of objects to remove\n"
              "@return No return value")
{
   for (S32 i = 2; i < argc; i++)
   {
      SimObject* member = Sim::findObject(argv[i]);
      // An object that exists but is not in this set gets the same message as one that does not
      // exist, so removeObject only ever sees members. Naming one object twice in a call therefore
      // reports the second mention.
      if (member && object->isMember(member))
         object->removeObject(member);
      else
         Con::printf("Set::remove: Object \"%s\" does not exist in set", argv[i]);
   }
}

ConsoleMethod(SimSet, clear, void, 2, 2, "() Clears the Simset\n@return No return value")
{
   object->clear();
}

ConsoleMethod(SimSet, reorderChild, void, 4, 4,
              " (child1, child2) Uses simset reorder to push child 1 before child 2 - both must already be child "
              "controls of this control\n"
              "@param child1 The child you wish to set first\n"
              "@param child2 The child you wish to set after child1\n"
              "@return No return value.")
{
   SimObject* child = Sim::findObject(argv[2]);
   SimObject* target = Sim::findObject(argv[3]);
   // If either lookup fails, nothing is moved and nothing is printed. Whether the two are members
   // is not tested here but left to reOrder.
   if (child && target)
      object->reOrder(child, target);
}

ConsoleMethod(SimSet, getCount, S32, 2, 2, "() @return Returns the number of objects in the SimSet")
{
   return S32(object->size());
}

ConsoleMethod(SimSet, getObject, S32, 3, 3, "(objIndex) @return Returns the ID of the desired object or -1 on failure")
{
   S32 index = strToInt(argv[2]);
   // The range is tested while the index is still signed; cast first, -1 would become 4294967295.
   // In a set of 3, indices 0 to 2 pass, and 3 prints the message and returns -1.
   if (index < 0 || index >= S32(object->size()))
   {
      Con::printf("Set::getObject index out of range.");
      return -1;
   }
   return S32(object->at(U32(index))->getId());
}

ConsoleMethod(SimSet, isMember, bool, 3, 3,
              "(object) @return Returns true if specified object is a member of the set, and false otherwise")
{
   SimObject* member = Sim::findObject(argv[2]);
   // An unknown object and a non-member both give false; only the console message tells a script
   // which it was.
   if (!member)
   {
      Con::printf("SimSet::isMember: %s is not an object.", argv[2]);
      return false;
   }
   return object->isMember(member);
}

ConsoleMethod(SimSet, findObjectByInternalName, S32, 3, 4,
              "(string name, [bool searchChildren]) Returns the object with given internal name\n"
              "@param name The internal nam eof the object you wish to find\n"
              "@param searchChildren Set this true if you wish to search all children as well.\n"
              "@return Returns the ID of the object.")
{
   // argv[3] exists only when the optional argument was passed, so the argc test has to come
   // first.
   bool searchChildren = argc > 3 && strToBool(argv[3]);
   SimObject* found = object->findObjectByInternalName(StringTable::insert(argv[2]), searchChildren);
   // Not found is 0 here, which a script can test as false, whereas getObject reports failure with
   // -1.
   return found ? S32(found->getId()) : 0;
}

ConsoleMethod(SimSet, bringToFront, void, 3, 3, "(object) Brings object to front of set.\n@return No return value.")
{
   SimObject* member = Sim::findObject(argv[2]);
   // The front is expressed as "before the current first member", so an empty set has no target to
   // name and is left alone.
   if (member && !object->empty())
      object->reOrder(member, object->first());
}

ConsoleMethod(SimSet, pushToBack, void, 3, 3, "(object) Sends item to back of set.\n@return No return value.")
{
   // A null target stands for the end of the set, so unlike bringToFront this needs no first
   // member and no test for an empty set.
   if (SimObject* member = Sim::findObject(argv[2]))
      object->reOrder(member, nullptr);
}

ConsoleMethod(SimSet, forEach, void, 3, 0, "(args) dynamically calls a method on every object of the set.")
{
   // argv + 1 holds the set, the method and its arguments: the layout callOnChildren takes.
   object->callOnChildren(argv[2], argc - 1, argv + 1);
}

ConsoleMethod(SimSet, sort, void, 3, 5,
              "(field, desc, num) Sorts the set using it's field. (desc) - if true, sorts in reverse order. (num) - "
              "if true, treats values as numbers.")
{
   // Both flags are optional and count as false when left out, giving an ascending sort by text.
   bool descending = argc > 3 && strToBool(argv[3]);
   bool numeric = argc > 4 && strToBool(argv[4]);
   object->sort(StringTable::insert(argv[2]), descending, numeric);
}
