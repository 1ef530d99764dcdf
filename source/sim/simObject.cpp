// SimObject: construction, registration and deletion, naming, the notification records and
// their pool, namespace linking, and the class's persistent fields.
#include "sim/simObject.h"

#include <charconv>

#include "console/console.h"
#include "console/consoleNamespace.h"
#include "sim/simBase.h"
#include "sim/simDictionary.h"
#include "sim/simEvents.h"
#include "sim/simFieldDictionary.h"
#include "sim/simManager.h"
#include "sim/simSet.h"
#include "core/piecePool.h"
#include "platform/platformString.h"

IMPLEMENT_CONSOLE_CLASS(SimObject);

namespace
{
// Every notification record comes from one pool.
constexpr U32 NotifyChunkSize = 128000;

PiecePool& notifyPool()
{
   static PiecePool* pool = new PiecePool(sizeof(SimObject::Notify), NotifyChunkSize);
   return *pool;
}

SimObject::Notify* allocNotify(U32 type, void* ptr)
{
   auto* record = static_cast<SimObject::Notify*>(notifyPool().take());
   record->type = type;
   record->ptr = ptr;
   record->next = nullptr;
   record->prev = nullptr;
   record->pair = nullptr;
   return record;
}

void freeNotify(SimObject::Notify* record)
{
   if (record)
      notifyPool().give(record);
}

// Enters the record at the head of an object's list.
void pushNotify(SimObject::Notify*& list, SimObject::Notify* record)
{
   record->prev = nullptr;
   record->next = list;
   if (list)
      list->prev = record;
   list = record;
}

// Takes the record out of the list that holds it, whose head is list.
void unlinkNotify(SimObject::Notify*& list, SimObject::Notify* record)
{
   if (record->prev)
      record->prev->next = record->next;
   else
      list = record->next;
   if (record->next)
      record->next->prev = record->prev;
   record->next = nullptr;
   record->prev = nullptr;
}

bool hasText(StringTableEntry text)
{
   return text && *text;
}

StringTableEntry internOrNone(const char* text)
{
   return text ? StringTable::insert(text) : nullptr;
}

// Longest chain of parent namespaces walked when checking a link.
constexpr U32 MaxNamespaceDepth = 1024;

// The namespace of one of an object's script class names or its name. Each is interned without
// regard to case when it is assigned, as Con::lookupNamespace interns a name, so its namespace
// is found without interning the name again (an object made with a class does this every time).
Namespace* linkedNamespace(StringTableEntry name)
{
   return name ? Namespace::find(name, nullptr, true) : Namespace::global();
}

// linkedNamespace for unlinking an object whose method lookup starts at current: the namespace
// its links ended with is the one of that name, without a search.
Namespace* unlinkedNamespace(StringTableEntry name, Namespace* current)
{
   if (current && name && current->mName == name && !current->mPackage)
      return current;
   return linkedNamespace(name);
}

bool unlinkUnder(StringTableEntry parentName, Namespace* child)
{
   return child->unlinkClass(linkedNamespace(parentName));
}
} // namespace

SimObject::SimObject(U8 namespaceLinkMask)
   : mNSLinkMask(namespaceLinkMask), nextNameObject(notInDictionary()), nextManagerNameObject(notInDictionary())
{
}

SimObject::~SimObject()
{
   // Registered objects arrive here through deleteObject with nothing left to undo. An object
   // that was never registered may still carry requests and references: they are settled so
   // that nothing keeps pointing at it.
   if (mNotifyList)
   {
      clearAllNotifications();
      processDeleteNotifies();
   }
   if (mGroup)
      mGroup->removeObject(this);
   delete mFieldDictionary;
}

// ---- Fields of the class ---------------------------------------------------------------------

void SimObject::declareFields()
{
   Parent::declareFields();
   addGroup("SimBase");
   addField("canSaveDynamicFields", TypeBool, FieldOffset(mCanSaveFieldDictionary, SimObject));
   addField("internalName", TypeString, FieldOffset(mInternalName, SimObject));
   addProtectedField("parentGroup", TypeSimObjectPtr, FieldOffset(mGroup, SimObject), setParentGroup,
                     defaultProtectedGetFn, "Group hierarchy parent of the object.");
   endGroup("SimBase");
   addGroup("Namespace Linking");
   addProtectedField("superclass", TypeString, FieldOffset(mSuperClassName, SimObject), setSuperClassField,
                     defaultProtectedGetFn, "Script Class of object.");
   addProtectedField("class", TypeString, FieldOffset(mClassName, SimObject), setClassField, defaultProtectedGetFn,
                     "Script SuperClass of object.");
   endGroup("Namespace Linking");
}

bool SimObject::setParentGroup(ConsoleObject* object, const char* data)
{
   SimGroup* group;
   if (Sim::findObject(data, group))
      group->addObject(static_cast<SimObject*>(object));
   return false;
}

bool SimObject::setClassField(ConsoleObject* object, const char* data)
{
   static_cast<SimObject*>(object)->setClassNamespace(data);
   return false;
}

bool SimObject::setSuperClassField(ConsoleObject* object, const char* data)
{
   static_cast<SimObject*>(object)->setSuperClassNamespace(data);
   return false;
}

// ---- Registration ----------------------------------------------------------------------------

bool SimObject::registerObject()
{
   if (!Sim::idDictionary())
   {
      Con::errorf("SimObject::registerObject - the object model is not started; a %s cannot be registered.",
                  getClassName() ? getClassName() : "SimObject");
      return false;
   }
   // Entered twice, the object would link its dictionary chains into loops.
   if (isProperlyAdded() && !(mFlags & Removed))
   {
      Con::errorf("SimObject::registerObject - object %u is registered already.", mId);
      return false;
   }
   mFlags &= ~(Deleted | Removed);
   if (!mId)
      assignId(Sim::takeNextObjectId());
   Sim::enterObjectId(this);
   Sim::nameDictionary()->insert(this);

   bool added = onAdd();
   if (!added)
      unregisterObject();
   return added;
}

bool SimObject::registerObject(U32 id)
{
   setId(id);
   return registerObject();
}

bool SimObject::registerObject(const char* name)
{
   assignName(name);
   return registerObject();
}

void SimObject::setId(SimObjectId id)
{
   if (!isProperlyAdded() || !Sim::idDictionary())
   {
      assignId(id);
      return;
   }
   Sim::removeObjectId(this);
   assignId(id ? id : Sim::takeNextObjectId());
   Sim::enterObjectId(this);
}

void SimObject::writeIdText() const
{
   static_assert(IdTextSize > 10, "room for any 32-bit id");
   *std::to_chars(mIdText, mIdText + IdTextSize - 1, mId).ptr = 0;
}

void SimObject::unregisterObject()
{
   mFlags |= Removed;
   onRemove();
   clearAllNotifications();
   if (mGroup)
      mGroup->removeObject(this);
   processDeleteNotifies();
   if (Sim::nameDictionary())
      Sim::nameDictionary()->remove(this);
   if (Sim::idDictionary())
      Sim::removeObjectId(this);
   Sim::cancelPendingEvents(this);
}

void SimObject::deleteObject()
{
   // A deletion already under way (a script callback of the unregistration deleting the
   // object again) finishes by itself.
   if (isDeleted())
      return;
   // Every object's group chain, the named sets and the main thread's events hang on the
   // root group: it goes only with the object model itself.
   if (mId == SimObjectId(RootGroupId) && Sim::isStarted())
   {
      Con::errorf("SimObject::deleteObject - RootGroup is deleted only when the object model shuts down.");
      return;
   }
   mFlags |= Deleted;
   // The deletion holds the object itself, so that a hold taken and ended by a script callback
   // of the unregistration does not free it under this call.
   hold();
   if (isProperlyAdded() && !(mFlags & Removed))
      unregisterObject();
   release();
}

void SimObject::release()
{
   if (--mHolds == 0 && isDeleted())
      delete this;
}

bool SimObject::onAdd()
{
   mFlags |= Added;
   if (AbstractClassRep* rep = getClassRep())
      mNameSpace = rep->getNameSpace();
   linkNamespaces();
   return true;
}

void SimObject::onRemove()
{
   mFlags &= ~Added;
   unlinkNamespaces();
}

bool SimObject::processArguments(S32 argc, const char**)
{
   return argc == 0;
}

void SimObject::onStaticModified(const char*, const char*)
{
}

void SimObject::onDeleteNotify(SimObject*)
{
}

SimObject* SimObject::findObject(const char*)
{
   return nullptr;
}

bool SimObject::handlesConsoleMethod(const char*, const char**)
{
   return false;
}

void SimObject::setSelected(bool selected)
{
   mFlags = selected ? (mFlags | Selected) : (mFlags & ~Selected);
}

void SimObject::setExpanded(bool expanded)
{
   mFlags = expanded ? (mFlags | Expanded) : (mFlags & ~Expanded);
}

void SimObject::setModStaticFields(bool allowed)
{
   mFlags = allowed ? (mFlags | ModStaticFields) : (mFlags & ~ModStaticFields);
}

void SimObject::setModDynamicFields(bool allowed)
{
   mFlags = allowed ? (mFlags | ModDynamicFields) : (mFlags & ~ModDynamicFields);
}

// ---- Names -----------------------------------------------------------------------------------

void SimObject::assignName(const char* name)
{
   const char* className = getClassName();
   if (name && className && strCompareNoCase(className, name) == 0)
      Con::errorf("SimObject::assignName - Assigning name '%s' to instance of object with type '%s'. This can "
                  "cause namespace linking issues.",
                  className, name);

   StringTableEntry newName = name && *name ? StringTable::insert(name) : nullptr;
   SimManagerNameDictionary* global = Sim::nameDictionary();
   bool inGlobal = nextManagerNameObject != notInDictionary();
   if (mGroup)
      mGroup->mNameDictionary.remove(this);
   if (global && inGlobal)
      global->remove(this);
   mObjectName = newName;
   mNameHash = newName ? U32(SimNameRules::hash(newName)) : 0;
   if (mGroup)
      mGroup->mNameDictionary.insert(this);
   if (global && (inGlobal || isProperlyAdded()))
      global->insert(this);

   if (isSuperClassOnly())
      linkNamespaces();
}

void SimObject::setInternalName(const char* name)
{
   if (name)
      mInternalName = StringTable::insert(name);
}

void SimObject::setClassNamespace(const char* name)
{
   mClassName = internOrNone(name);
}

void SimObject::setSuperClassNamespace(const char* name)
{
   mSuperClassName = internOrNone(name);
}

bool SimObject::isChildOfGroup(SimGroup* group)
{
   if (!group)
      return false;
   if (static_cast<SimObject*>(group) == this)
      return true;
   for (SimGroup* walk = mGroup; walk; walk = walk->getGroup())
      if (walk == group)
         return true;
   return false;
}

bool SimObject::isMemberOfClass(const char* className) const
{
   if (!className)
      return false;
   for (AbstractClassRep* walk = getClassRep(); walk; walk = walk->getParentClass())
      if (strCompareNoCase(walk->getClassName(), className) == 0)
         return true;
   return false;
}

bool SimObject::isMethod(const char* methodName)
{
   if (!methodName || !*methodName || !mNameSpace)
      return false;
   StringTableEntry name = StringTable::lookup(methodName);
   return name && mNameSpace->lookup(name) != nullptr;
}

void SimObject::dumpClassHierarchy()
{
   for (AbstractClassRep* walk = getClassRep(); walk; walk = walk->getParentClass())
      Con::warnf("%s ->", walk->getClassName());
}

// ---- Notifications ---------------------------------------------------------------------------

SimObject::Notify* SimObject::removeReference(SimObject** pointer)
{
   for (Notify* record = mNotifyList; record; record = record->next)
      if (record->type == Notify::ObjectRef && record->ptr == pointer)
      {
         unlinkNotify(mNotifyList, record);
         return record;
      }
   return nullptr;
}

SimObject::Notify* SimObject::findRequest(SimObject* watched) const
{
   // Each request has a record in both lists: once either list ends without it, there is none.
   Notify* mine = mNotifyList;
   Notify* theirs = watched->mNotifyList;
   while (mine && theirs)
   {
      if (mine->type == Notify::ClearNotify && mine->ptr == watched)
         return mine;
      if (theirs->type == Notify::DeleteNotify && theirs->ptr == this)
         return theirs->pair;
      mine = mine->next;
      theirs = theirs->next;
   }
   return nullptr;
}

void SimObject::dropRequest(Notify* clearRecord)
{
   Notify* deleteRecord = clearRecord->pair;
   unlinkNotify(static_cast<SimObject*>(clearRecord->ptr)->mNotifyList, deleteRecord);
   unlinkNotify(mNotifyList, clearRecord);
   freeNotify(deleteRecord);
   freeNotify(clearRecord);
}

void SimObject::deleteNotify(SimObject* other)
{
   Notify* deleteRecord = allocNotify(Notify::DeleteNotify, this);
   Notify* clearRecord = allocNotify(Notify::ClearNotify, other);
   deleteRecord->pair = clearRecord;
   clearRecord->pair = deleteRecord;
   pushNotify(other->mNotifyList, deleteRecord);
   pushNotify(mNotifyList, clearRecord);
}

void SimObject::clearNotify(SimObject* other)
{
   if (Notify* clearRecord = findRequest(other))
      dropRequest(clearRecord);
}

void SimObject::registerReference(SimObject** pointer)
{
   pushNotify(mNotifyList, allocNotify(Notify::ObjectRef, pointer));
}

void SimObject::unregisterReference(SimObject** pointer)
{
   freeNotify(removeReference(pointer));
}

void SimObject::clearAllNotifications()
{
   for (Notify* record = mNotifyList; record;)
   {
      Notify* following = record->next;
      if (record->type == Notify::ClearNotify)
      {
         // An object watching itself has both records in its own list, perhaps side by side.
         if (following == record->pair)
            following = following->next;
         dropRequest(record);
      }
      record = following;
   }
}

void SimObject::processDeleteNotifies()
{
   while (Notify* record = mNotifyList)
   {
      unlinkNotify(mNotifyList, record);
      if (record->type == Notify::DeleteNotify)
      {
         SimObject* asker = static_cast<SimObject*>(record->ptr);
         Notify* backEntry = record->pair;
         unlinkNotify(asker->mNotifyList, backEntry);
         asker->onDeleteNotify(this);
         freeNotify(backEntry);
      }
      else if (record->type == Notify::ObjectRef)
         *static_cast<SimObject**>(record->ptr) = nullptr;
      else if (record->type == Notify::ClearNotify)
      {
         // A request of this object still standing: its record on the watched object goes too,
         // so that nothing is told of this object once it is gone.
         Notify* deleteRecord = record->pair;
         unlinkNotify(static_cast<SimObject*>(record->ptr)->mNotifyList, deleteRecord);
         freeNotify(deleteRecord);
      }
      freeNotify(record);
   }
}

// ---- Namespaces ------------------------------------------------------------------------------

bool SimObject::linkNamespaceUnder(Namespace* parent, Namespace* child)
{
   U32 depth = 0;
   for (Namespace* walk = parent; walk && depth < MaxNamespaceDepth; walk = walk->mParent, depth++)
      if (walk == child)
      {
         Con::errorf("SimObject::linkNamespaces - linking %s under %s would make a loop; the link is refused.",
                     child->mName ? child->mName : "", parent->mName ? parent->mName : "");
         return false;
      }
   return Con::classLinkNamespace(parent, child);
}

bool SimObject::isSuperClassOnly() const
{
   return hasText(mSuperClassName) && !hasText(mClassName);
}

void SimObject::linkNamespaces()
{
   if (isSuperClassOnly())
   {
      Namespace* objectNs = mObjectName ? Namespace::find(mObjectName, nullptr, false) : nullptr;
      Namespace* superNs = Namespace::find(mSuperClassName, nullptr, false);
      if (!superNs)
      {
         Con::warnf("Class %s uses SuperClass-System without a class hierarchy!", mSuperClassName);
         superNs = Con::lookupNamespace(mSuperClassName);
      }
      if (objectNs && linkNamespaceUnder(superNs, objectNs))
         mNameSpace = objectNs;
      else
         mNameSpace = superNs;
      return;
   }

   // Only links this object made are undone: undoing links it never made would take a link
   // away from another object of the same name or class.
   if (mNameSpace && mNamespacesLinked)
      unlinkNamespaces();

   // Each name's namespace is linked under the one before it, from the class's.
   Namespace* parent = classNamespace();
   auto linkNext = [&parent, this](StringTableEntry name) {
      Namespace* next = linkedNamespace(name);
      if (!linkNamespaceUnder(parent, next))
         return false;
      parent = next;
      return true;
   };
   if ((mNSLinkMask & LinkSuperClassName) && hasText(mSuperClassName) && !linkNext(mSuperClassName))
      mSuperClassName = StringTable::insert("");
   if ((mNSLinkMask & LinkClassName) && hasText(mClassName) && !linkNext(mClassName))
      mClassName = StringTable::insert("");
   if (hasText(mObjectName) && linksNameNamespace())
      linkNext(mObjectName);
   mNameSpace = parent;
   mNamespacesLinked = true;
}

void SimObject::unlinkNamespaces()
{
   if (!mNameSpace || isSuperClassOnly() || !mNamespacesLinked)
      return;

   StringTableEntry child = nullptr;
   if (hasText(mObjectName) && linksNameNamespace())
      child = mObjectName;
   else if ((mNSLinkMask & LinkClassName) && hasText(mClassName))
      child = mClassName;

   if (child && child == mObjectName && (mNSLinkMask & LinkClassName) && hasText(mClassName))
      if (unlinkUnder(mClassName, unlinkedNamespace(child, mNameSpace)))
         child = mClassName;

   if ((mNSLinkMask & LinkSuperClassName) && hasText(mSuperClassName))
   {
      if (!child)
         child = mSuperClassName;
      else if (unlinkUnder(mSuperClassName, unlinkedNamespace(child, mNameSpace)))
         child = mSuperClassName;
   }

   if (child)
      unlinkedNamespace(child, mNameSpace)->unlinkClass(classNamespace());
   mNameSpace = nullptr;
   mNamespacesLinked = false;
}

Namespace* SimObject::classNamespace() const
{
   AbstractClassRep* rep = getClassRep();
   return rep && rep->getNameSpace() ? rep->getNameSpace() : Con::lookupNamespace(getClassName());
}

const char* SimObject::tabComplete(const char* prevText, S32 baseLen, bool forward)
{
   return mNameSpace ? mNameSpace->tabComplete(prevText, baseLen, forward) : nullptr;
}

void SimObject::copyTo(SimObject* object)
{
   object->mClassName = mClassName;
   object->mSuperClassName = mSuperClassName;
   object->linkNamespaces();
}
