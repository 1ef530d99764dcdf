// The script methods of SimObject: identity, names, classes and namespaces, fields, dumping
// and saving.
#include "sim/simObject.h"

#include "console/consoleConstructor.h"
#include "console/library/scriptPathExpansion.h"
#include "sim/simBase.h"
#include "sim/simFieldDictionary.h"
#include "sim/simSet.h"
#include "core/resManager.h"
#include "platform/platformPath.h"
#include "platform/platformString.h"

namespace
{
// Size of the buffer a script file name is expanded into.
constexpr U32 FilenameBufferSize = 1024;

// The static field at a position of the field list, markers not counted; none past the end.
const AbstractClassRep::Field* staticFieldAt(SimObject* object, S32 index)
{
   // A marker has a negative type, so the condition ends before index is lowered and the marker
   // takes up no position. With a marker, A and B in the list, index 1 passes the marker
   // unchanged, drops to 0 on A and returns B. An index past the last real field runs off the loop
   // and ends in null.
   for (const AbstractClassRep::Field& field : object->getFieldList())
      if (field.type >= 0 && index-- == 0)
         return &field;
   return nullptr;
}
} // namespace

ConsoleMethod(SimObject, setName, void, 3, 3, "obj.setName(newName)")
{
   object->assignName(argv[2]);
}

ConsoleMethod(SimObject, getName, const char*, 2, 2, "obj.getName()")
{
   // A null name becomes an empty string, so script gets a text either way. The class, internal
   // name and namespace getters below do the same.
   return object->getName() ? object->getName() : "";
}

ConsoleMethod(SimObject, getClassName, const char*, 2, 2, "obj.getClassName()")
{
   return object->getClassName() ? object->getClassName() : "";
}

ConsoleMethod(SimObject, getId, S32, 2, 2,
              "() Use the getId method to get the numeric ID of this shape.\n"
              "@return Returns the unique numeric ID of this shape.\n"
              "@sa getName, setName")
{
   return S32(object->getId());
}

ConsoleMethod(SimObject, getGroup, S32, 2, 2,
              "() Use the getGroup method to determine if this object is contained in a SimGroup and if so, which "
              "one.\n"
              "@return Returns the ID of the SimGroup this shape is in or zero if the shape is not contained in a "
              "SimGroup")
{
   SimGroup* group = object->getGroup();
   return group ? S32(group->getId()) : -1;
}

ConsoleMethod(SimObject, delete, void, 2, 2,
              "() Use the delete method to delete this object.\n"
              "When an object is deleted, it automatically: Unregisters its ID and name (if it has one) with the "
              "engine. Removes itself from any SimGroup or SimSet it may be a member of. (eventually) returns the "
              "memory associated with itself and its non-dynamic members. Cancels all pending %obj.schedule() "
              "events. For objects in the GameBase, ScriptObject, or GUIControl hierarchies, an object will first: "
              "Call the onRemove() method for the object's namespace\n"
              "@return No return value.")
{
   // Nothing in this method may use object after this call.
   object->deleteObject();
}

ConsoleMethod(SimObject, getType, S32, 2, 2, "")
{
   return S32(object->getType());
}

ConsoleMethod(SimObject, isMethod, bool, 3, 3, "obj.isMethod(string method name)")
{
   return object->isMethod(argv[2]);
}

ConsoleMethod(SimObject, call, const char*, 2, 0, "( %args ) - Dynamically call a method on an object.")
{
   // The registration asks for two arguments, the method's own name and the object, and sets no
   // upper limit. The name to call is therefore not guaranteed and has to be checked before
   // argv[2] is read.
   if (argc < 3)
   {
      Con::warnf("SimObject::call - no method name was given.");
      return "";
   }
   // The method name takes the place of "call"; Con::execute puts the object id after it.
   argv[1] = argv[2];
   // For obj.call("foo", 7) argv is {call, id, foo, 7} with argc 4. After the copy, the part from
   // argv + 1 reads {foo, foo, 7} with a count of 3, and the second foo is the slot that the
   // object id goes into. The caller's argv array is changed by this.
   return Con::execute(object, argc - 1, argv + 1);
}

ConsoleMethod(SimObject, setInternalName, void, 3, 3, "string InternalName")
{
   object->setInternalName(argv[2]);
}

ConsoleMethod(SimObject, getInternalName, const char*, 2, 2, "getInternalName returns the objects internal name")
{
   return object->getInternalName() ? object->getInternalName() : "";
}

ConsoleMethod(SimObject, dumpClassHierarchy, void, 2, 2, "obj.dumpClassHierarchy()")
{
   object->dumpClassHierarchy();
}

ConsoleMethod(SimObject, isMemberOfClass, bool, 3, 3,
              " isMemberOfClass(string classname) -- returns true if this object is a member of the specified class")
{
   return object->isMemberOfClass(argv[2]);
}

ConsoleMethod(SimObject, isChildOfGroup, bool, 3, 3,
              " returns true, if we are in the specified simgroup - or a subgroup thereof")
{
   SimGroup* group;
   // The argument is turned into a number first, so the group has to be given by its id. The
   // pointer has no value until the lookup succeeds, which is why a failed lookup must return
   // before group is read.
   if (!Sim::findObject(SimObjectId(strToInt(argv[2])), group))
      return false;
   return object->isChildOfGroup(group);
}

ConsoleMethod(SimObject, getClassNamespace, const char*, 2, 2, "")
{
   return object->getClassNamespace() ? object->getClassNamespace() : "";
}

ConsoleMethod(SimObject, getSuperClassNamespace, const char*, 2, 2, "")
{
   return object->getSuperClassNamespace() ? object->getSuperClassNamespace() : "";
}

// Called without the name, these clear the name rather than read an argument that is not there.
ConsoleMethod(SimObject, setClassNamespace, void, 2, 3, "")
{
   object->setClassNamespace(argc > 2 ? argv[2] : nullptr);
}

ConsoleMethod(SimObject, setSuperClassNamespace, void, 2, 3, "")
{
   object->setSuperClassNamespace(argc > 2 ? argv[2] : nullptr);
}

// ---- Fields ----------------------------------------------------------------------------------

ConsoleMethod(SimObject, getFieldValue, const char*, 3, 3, "obj.getFieldValue(fieldName);")
{
   // Fields are looked up by string table entry, so the script's text is interned first. The null
   // second argument means that no array element is named.
   return object->getDataField(StringTable::insert(argv[2]), nullptr);
}

ConsoleMethod(SimObject, setFieldValue, bool, 4, 4, "obj.setFieldValue(fieldName,value);")
{
   object->setDataField(StringTable::insert(argv[2]), nullptr, argv[3]);
   // The result is fixed and does not depend on what setDataField did with the value. A script
   // that needs to know can read the field back with getFieldValue.
   return true;
}

ConsoleMethod(SimObject, getFieldType, const char*, 3, 3, "obj.getFieldType(fieldName);")
{
   // Type ids start at 0, so the field itself tells whether the name is a static field.
   const AbstractClassRep::Field* field = object->findField(StringTable::insert(argv[2]));
   // A name that belongs to no static field, such as that of a dynamic field, leaves the type null
   // and gives an empty string. A marker in the field list is sorted out by its negative type
   // before getType sees it.
   ConsoleBaseType* type = field && field->type >= 0 ? ConsoleBaseType::getType(field->type) : nullptr;
   return type ? type->getTypeClassName() : "";
}

ConsoleMethod(SimObject, getDynamicFieldCount, S32, 2, 2, "obj.getDynamicFieldCount()")
{
   DynamicFieldDictionary* fields = object->getFieldDictionary();
   // The dictionary may be absent, which counts as no dynamic fields.
   return fields ? S32(fields->getFieldCount()) : 0;
}

ConsoleMethod(SimObject, getDynamicField, const char*, 3, 3, "obj.getDynamicField(index)")
{
   S32 index = strToInt(argv[2]);
   DynamicFieldIterator walk(object->getFieldDictionary());
   // The entries can be reached only by walking, so index 2 takes two steps and stops on the third
   // entry. The position follows the dictionary's own order, and a script loop over all indices
   // starts the walk anew for each one.
   for (; *walk && index > 0; index--)
      ++walk;
   if (!*walk)
   {
      Con::warnf("Invalid dynamic field index passed to SimObject::getDynamicField!");
      return "";
   }
   // This is the field's name; its value is fetched by passing that name to getFieldValue.
   return walk->slotName;
}

ConsoleMethod(SimObject, getFieldCount, S32, 2, 2, "() - Gets the number of persistent fields on the object.")
{
   S32 count = 0;
   // The test must stay the same as in staticFieldAt, so that the indices from 0 to this count
   // less one are the ones getField answers. An array field counts once, whatever its number of
   // elements.
   for (const AbstractClassRep::Field& field : object->getFieldList())
      if (field.type >= 0)
         count++;
   return count;
}

ConsoleMethod(SimObject, getField, const char*, 3, 3, "(int index) - Gets the name of the field at the given index.")
{
   const AbstractClassRep::Field* field = staticFieldAt(object, strToInt(argv[2]));
   // An index out of range gives an empty string without a warning, unlike getDynamicField.
   return field ? field->fieldName : "";
}

ConsoleMethod(SimObject, dump, void, 2, 2,
              "() Use the dump method to display the following information about this object: All engine and "
              "script registered console methods (including parent methods) for this object, all Non-Dynamic Fields "
              "AND all Dynamic Fields\n"
              "@return No return value")
{
   object->dump();
}

ConsoleMethod(SimObject, addFieldFilter, void, 3, 3,
              "(fieldName) Adds the given field filter to the list of table entries.\n"
              "@param fieldName The name of the field filter to add.\n"
              "@return No return value")
{
   // SimObject::writeObject clears the filters and then calls buildFilterList, so a filter set
   // beforehand has no effect on saveObject. To count there, it has to be added from the object's
   // script method buildFilterList.
   object->addFieldFilter(argv[2]);
}

ConsoleMethod(SimObject, removeFieldFilter, void, 3, 3,
              "(fieldName) Removes the specified field filter from the table\n"
              "@param fieldName The name of the field filter to remove.\n"
              "@return No return value.")
{
   object->removeFieldFilter(argv[2]);
}

// ---- Saving ----------------------------------------------------------------------------------

ConsoleMethod(SimObject, save, bool, 3, 4, "obj.save(fileName, [selectedOnly])")
{
   char expanded[FilenameBufferSize];
   // The name passes through two steps, first script path expansion into the local buffer and then
   // getPrefsPath. If either yields nothing usable, the method returns false before a file is
   // touched.
   if (!Con::expandOldScriptFilename(expanded, sizeof(expanded), argv[2]))
      return false;
   StringTableEntry path = getPrefsPath(expanded);
   if (!path || !*path)
      return false;
   // The optional argument is read only after argc shows that it is there; without it the whole
   // object is written, selected or not.
   return object->save(path, argc > 3 && strToBool(argv[3]));
}

ConsoleMethod(SimObject, saveToFile, bool, 3, 4, "obj.saveToFile(fileName, [selectedOnly])")
{
   if (!*argv[2])
      return false;
   // Scripts write only where writing is allowed.
   if (!gResourceManager || !gResourceManager->isWritablePath(argv[2]))
   {
      Con::errorf("SimObject::saveToFile - %s is not a writable path.", argv[2]);
      return false;
   }
   return object->saveToFile(argv[2], argc > 3 && strToBool(argv[3]));
}
