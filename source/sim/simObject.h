// SimObject: the base of every object scripts can name, find, call methods on, group and save;
// its identity, flags, notification records, namespace linking and fields; and SimObjectPtr,
// the pointer that becomes none when its object is deleted.
#pragma once

#include "console/consoleObject.h"
#include "core/stringTable.h"
#include "core/vector.h"
#include "platform/types.h"
#include "sim/simFieldDictionary.h"

class Namespace;
class SimEvent;
class SimGroup;
class Stream;

typedef U32 SimObjectId;

// The ranges of object ids.
enum SimObjectIdRange : SimObjectId
{
   DataBlockObjectIdFirst = 3,
   DataBlockObjectIdLast = 1026,
   MessageObjectIdFirst = 1027,
   MessageObjectIdLast = 1089,
   DynamicObjectIdFirst = 1091,
   RootGroupId = 0xFFFFFFFF,
};

class SimObject : public ConsoleObject
{
public:
   DECLARE_CONSOLE_CLASS(SimObject, ConsoleObject);

   enum Flag : U32
   {
      Deleted = 1,           // deleteObject has begun; timed events no longer run
      Removed = 2,           // unregisterObject has begun
      Added = 8,             // registered, and onAdd succeeded
      Selected = 0x10,       // chosen for writes restricted to selected objects
      Expanded = 0x20,       // shown opened in object browsers (tree views)
      ModStaticFields = 0x40,  // static fields may be read and written by name
      ModDynamicFields = 0x80, // dynamic fields may be read and written
   };

   // Bits of the namespace-link mask: which script namespace names take part in method lookup.
   enum NamespaceLink : U8
   {
      LinkClassName = 1,
      LinkSuperClassName = 2,
   };

   // Flag bit of write: only selected objects are written.
   enum WriteFlag : U32
   {
      SelectedOnly = 1,
   };

   // A notification record of the shared pool. Records of an object are doubly linked, and a
   // request's two records (the delete notification on the watched object and the clear
   // notification on the asker) point at each other, so that a request is withdrawn without
   // walking the long list of an object many others watch (a set's).
   struct Notify
   {
      enum Type : U32
      {
         ClearNotify = 0,  // kept on the asker; points at the watched object
         DeleteNotify = 1, // kept on the watched object; points at the object to tell
         ObjectRef = 2,    // points at a pointer variable to clear
      };
      U32 type;
      void* ptr;
      Notify* next;
      Notify* prev;
      Notify* pair; // the other record of a delete/clear request; none for a reference
   };

   explicit SimObject(U8 namespaceLinkMask = 0);
   // Frees the dynamic fields; a registered object is destroyed only through deleteObject.
   ~SimObject() override;

   [[gnu::cold]] static void declareFields();

   // ---- Virtual operations ------------------------------------------------------------------

   // Writes the object between the marker lines of the file, keeping the file's other lines.
   virtual bool save(const char* fileName, bool selectedOnly = false);
   // The same without the writable-path test and without $DocRoot and $ModRoot.
   virtual bool saveToFile(const char* fileName, bool selectedOnly = false);
   virtual bool isMethod(const char* methodName);
   virtual void dumpClassHierarchy();
   // The creation arguments of a script new expression; true only when there are none.
   virtual bool processArguments(S32 argc, const char** argv);
   virtual bool onAdd();
   virtual void onRemove();
   virtual void onGroupAdd() {}
   virtual void onGroupRemove() {}
   virtual void onStaticModified(const char* slotName, const char* newValue);
   virtual void inspectPreApply() {}
   virtual void inspectPostApply() {}
   // An object this one asked about (deleteNotify) is being deleted.
   virtual void onDeleteNotify(SimObject* object);
   // The member a path names; plain objects have none.
   virtual SimObject* findObject(const char* path);
   // Whether a field is written to text.
   virtual bool writeField(StringTableEntry fieldName, const char* value);
   virtual void write(Stream& stream, U32 tabStop, U32 flags = 0);
   virtual void writeFields(Stream& stream, U32 tabStop);
   // The binary object record after the class name.
   virtual bool writeObject(Stream* stream);
   virtual bool readObject(Stream* stream);
   // Asks the script method buildFilterList for the fields the binary stream leaves out.
   virtual void buildFilterList();
   // Copies the script namespace names to another object and relinks it.
   virtual void copyTo(SimObject* object);
   // Whether the object routes a method call elsewhere (components); false here. Only
   // DynamicConsoleMethodComponent and the classes made from it may override this: the
   // interpreter skips the call for receivers of any other class.
   virtual bool handlesConsoleMethod(const char* fname, const char** routingId);

   // ---- Identity ----------------------------------------------------------------------------

   bool registerObject();
   bool registerObject(U32 id);
   bool registerObject(const char* name);
   void unregisterObject();
   // Unregisters (when registered) and destroys the object; a held object is destroyed when
   // its last hold ends.
   void deleteObject();
   // A walk over objects that calls scripts holds the object it is on: a script that deletes
   // it unregisters it at once, as always, and its memory stays until the walk lets go, so that
   // the walk can end the object's step without touching freed memory.
   void hold() { mHolds++; }
   void release();

   SimObjectId getId() const { return mId; }
   // The id as decimal text, kept in the object (written on the first call after the id is
   // set), valid while the id stays; IdTextSize bytes, its terminator included.
   static constexpr U32 IdTextSize = 11;
   const char* getIdString() const
   {
      if (!mIdText[0])
         writeIdText();
      return mIdText;
   }
   void setId(SimObjectId id);

   void assignName(const char* name);
   StringTableEntry getName() const { return mObjectName; }
   U32 getNameHash() const { return mNameHash; }
   SimGroup* getGroup() const { return mGroup; }
   Namespace* getNamespace() const { return mNameSpace; }
   U32 getType() const { return mTypeMask; }

   StringTableEntry getInternalName() const { return mInternalName; }
   void setInternalName(const char* name);
   StringTableEntry getClassNamespace() const { return mClassName; }
   StringTableEntry getSuperClassNamespace() const { return mSuperClassName; }
   void setClassNamespace(const char* name);
   void setSuperClassNamespace(const char* name);

   bool isChildOfGroup(SimGroup* group);
   bool isMemberOfClass(const char* className) const;

   U32 getFlags() const { return mFlags; }
   bool isDeleted() const { return (mFlags & Deleted) != 0; }
   bool isRemoved() const { return (mFlags & (Deleted | Removed)) != 0; }
   bool isProperlyAdded() const { return (mFlags & Added) != 0; }
   bool isSelected() const { return (mFlags & Selected) != 0; }
   void setSelected(bool selected);
   bool isExpanded() const { return (mFlags & Expanded) != 0; }
   void setExpanded(bool expanded);
   void setModStaticFields(bool allowed);
   void setModDynamicFields(bool allowed);

   // ---- Notifications -----------------------------------------------------------------------

   // Asks to be told (onDeleteNotify) when other is deleted.
   void deleteNotify(SimObject* other);
   void clearNotify(SimObject* other);
   // A pointer variable that is set to none when this object is deleted.
   void registerReference(SimObject** pointer);
   void unregisterReference(SimObject** pointer);
   // Cancels every request this object made.
   void clearAllNotifications();
   // Tells and clears everything on this object's list.
   void processDeleteNotifies();

   // ---- Namespaces --------------------------------------------------------------------------

   void linkNamespaces();
   void unlinkNamespaces();
   // Links child under parent unless that would close a loop of parents (a name linked under
   // itself or under one of its own descendants), in which every method lookup would run
   // forever; the loop is refused with an error.
   static bool linkNamespaceUnder(Namespace* parent, Namespace* child);
   // The completion of a method name among the methods of the object's namespace, or none.
   const char* tabComplete(const char* prevText, S32 baseLen, bool forward);

   // ---- Fields ------------------------------------------------------------------------------

   // A field's value by interned name and array index text (or none); "" when absent.
   const char* getDataField(StringTableEntry fieldName, const char* array);
   // A caller that knows what value reads as passes it, so that a dynamic field keeps it and no
   // read parses the text (see DynamicFieldDictionary::setFieldValue).
   void setDataField(StringTableEntry fieldName, const char* array, const char* value,
                     const DynamicFieldDictionary::Number* known = nullptr);
   // A field without an index read as a number, as its text reads; a dynamic field keeps the
   // number beside its text, so only the first read after a change parses it. Inline for the
   // interpreter: a dynamic field that holds a number is read here.
   DynamicFieldDictionary::Number getDataFieldNumber(StringTableEntry fieldName)
   {
      if (DynamicFieldDictionary::Entry* entry = knownDynamicEntry(fieldName))
         return DynamicFieldDictionary::readNumber(entry);
      return getFieldNumberSlowly(fieldName);
   }
   // setDataField of a field without an index to the decimal text of value ("%d"); a dynamic
   // field keeps the number alone and writes the text when something reads it. Inline for the
   // interpreter, as the read is.
   void setDataFieldInteger(StringTableEntry fieldName, S32 value)
   {
      if (DynamicFieldDictionary::Entry* entry = knownDynamicEntry(fieldName))
         return DynamicFieldDictionary::storeInteger(entry, value);
      setFieldIntegerSlowly(fieldName, value);
   }
   // setDataField of a field without an index to the general text of value, a float whose
   // general form reads back as it (see DynamicFieldDictionary::storeGeneralFloat): a known
   // dynamic field keeps the number alone and writes the text when something reads it. False,
   // with nothing stored, for any other field or magnitude; the caller then sets the text.
   bool setDataFieldGeneralFloat(StringTableEntry fieldName, F64 value)
   {
      DynamicFieldDictionary::Entry* entry = knownDynamicEntry(fieldName);
      return entry && DynamicFieldDictionary::storeGeneralFloat(entry, value);
   }
   // The entry of a field without an index that the object set as a dynamic field (so its
   // name is no static field's), while the dynamic fields are reachable; else none, and the
   // caller asks the class. Reading its number (DynamicFieldDictionary::readNumber) or storing
   // a whole number in it (storeInteger) runs no other code; the interpreter keeps it for the
   // next access of the same field.
   DynamicFieldDictionary::Entry* knownDynamicEntry(StringTableEntry fieldName) const
   {
      if (!(mFlags & ModDynamicFields) || !mFieldDictionary)
         return nullptr;
      DynamicFieldDictionary::Entry* entry = mFieldDictionary->findEntry(fieldName);
      return entry && entry->knownDynamic ? entry : nullptr;
   }
   // The static field's console type id, or 0 when the name is no static field.
   U32 getFieldTypeId(StringTableEntry fieldName) const;
   void assignFieldsFrom(SimObject* source);
   void assignDynamicFieldsFrom(SimObject* source);
   DynamicFieldDictionary* getFieldDictionary() const { return mFieldDictionary; }
   bool getCanSaveDynamicFields() const { return mCanSaveFieldDictionary; }
   void setCanSaveDynamicFields(bool canSave) { mCanSaveFieldDictionary = canSave; }

   // The dynamic fields locked and hidden, read as booleans; the GUI editors use them.
   bool isLocked();
   void setLocked(bool locked);
   bool isHidden();

   void addFieldFilter(const char* fieldName);
   void removeFieldFilter(const char* fieldName);
   bool isFiltered(StringTableEntry fieldName) const;
   void clearFieldFilters() { mFieldFilter.clear(); }

   // Prints the fields and the methods of the object.
   void dump();

   // The first of the object's events in the timed-event queue, which links them through the
   // events (simEvents.cpp), so that unregistering the object cancels its own events alone.
   SimEvent* mQueuedEvents = nullptr;

   // The marker a name link holds while the object is not entered in that dictionary.
   static SimObject* notInDictionary() { return reinterpret_cast<SimObject*>(~uintptr_t(0)); }

protected:
   // The lines that open and close the object's block in script text, at its indentation.
   void writeBlockBegin(Stream& stream, U32 tabStop);
   static void writeBlockEnd(Stream& stream, U32 tabStop);
   // Points the object's method lookup at another namespace; the links it made stay as they
   // are (they are undone by name).
   void setNamespace(Namespace* ns) { mNameSpace = ns; }
   // Whether the namespace of the object's name is linked under its class; an object whose
   // name's namespace serves other objects (a behavior template's serves its instances) keeps
   // out of it.
   virtual bool linksNameNamespace() const { return true; }
   // Stores a value into one element of a static field through its set callback; false when
   // the callback refused it.
   bool setStaticElement(const AbstractClassRep::Field& field, S32 element, const char* value);

   U32 mTypeMask = 0;

private:
   friend class SimIdDictionary;
   friend class SimNameDictionary;
   friend class SimManagerNameDictionary;
   friend class SimGroup;

   // The id changed, its text to be written again when asked for.
   void assignId(SimObjectId id)
   {
      mId = id;
      mIdText[0] = 0;
   }
   void writeIdText() const;

   static bool setParentGroup(ConsoleObject* object, const char* data);
   static bool setClassField(ConsoleObject* object, const char* data);
   static bool setSuperClassField(ConsoleObject* object, const char* data);

   // Takes a reference record of this object to the pointer out of the list; none when absent.
   Notify* removeReference(SimObject** pointer);
   // The clear record on this object of a request it made about watched, found by walking this
   // object's list and watched's list in step, so that the walk ends within the shorter one;
   // none when there is no such request.
   Notify* findRequest(SimObject* watched) const;
   // Withdraws a request by its clear record, taking both records out of their lists.
   void dropRequest(Notify* clearRecord);
   // The superclass names the object's namespace and no class name is set.
   bool isSuperClassOnly() const;
   // The namespace of the object's class, found through its class record.
   Namespace* classNamespace() const;
   DynamicFieldDictionary* fieldDictionary()
   {
      return mFieldDictionary ? mFieldDictionary : makeFieldDictionary();
   }
   DynamicFieldDictionary* makeFieldDictionary();
   // The static field of the name, when the static fields are reachable; else none, and the
   // name (when there is one) reaches the dynamic fields.
   const AbstractClassRep::Field* staticField(StringTableEntry fieldName) const
   {
      return (mFlags & ModStaticFields) ? findField(fieldName) : nullptr;
   }
   // Records in a dynamic field's entry (none after a removal) whether its name is no static
   // field's.
   void noteDynamicName(DynamicFieldDictionary::Entry* entry, StringTableEntry fieldName) const;
   // getDataFieldNumber and setDataFieldInteger when the field is no known dynamic one.
   DynamicFieldDictionary::Number getFieldNumberSlowly(StringTableEntry fieldName);
   void setFieldIntegerSlowly(StringTableEntry fieldName, S32 value);
   // A static field's element by index text (none for a field of one element) as scripts see
   // it; "" for an element out of range.
   const char* readStaticField(const AbstractClassRep::Field& field, const char* array);
   // Stores text into a static field's element by index text, as a script's assignment does.
   void writeStaticField(const AbstractClassRep::Field& field, const char* array, const char* value);

   // What a script's method call or field access reads of the object, together near its start
   // so that it mostly lies in one cache line.
   U32 mFlags = ModStaticFields | ModDynamicFields;
   SimObjectId mId = 0;
   U32 mHolds = 0; // read with the flags as the object is deleted
   Namespace* mNameSpace = nullptr;
   DynamicFieldDictionary* mFieldDictionary = nullptr;
   // The id's text (see getIdString), which a native method gets as its receiver argument;
   // empty until it is asked for.
   mutable char mIdText[IdTextSize] = {};
   bool mCanSaveFieldDictionary = true;
   U8 mNSLinkMask;
   bool mNamespacesLinked = false; // linkNamespaces made this object's links

   StringTableEntry mObjectName = nullptr;
   SimObject* nextNameObject;        // chain of the owning group's name dictionary
   SimObject* nextManagerNameObject; // chain of the global name dictionary
   SimObject* nextIdObject = nullptr; // chain of the id dictionary
   // The name's hash in the name dictionaries (SimNameRules), kept with the name and the chain
   // links so that they need not read the name's text again as they enter, find, remove or
   // rehash the object.
   U32 mNameHash = 0;
   SimGroup* mGroup = nullptr;
   Notify* mNotifyList = nullptr;
   Vector<StringTableEntry> mFieldFilter;
   StringTableEntry mInternalName = nullptr;
   StringTableEntry mClassName = nullptr;
   StringTableEntry mSuperClassName = nullptr;
};

// A pointer to a SimObject (or a class derived from it) that becomes none when the object is
// deleted: it keeps an object reference on the object it points at.
template <class T>
class SimObjectPtr
{
public:
   SimObjectPtr() = default;
   SimObjectPtr(T* object) { set(object); }
   SimObjectPtr(const SimObjectPtr& other) { set(other.getObject()); }
   ~SimObjectPtr() { set(nullptr); }

   SimObjectPtr& operator=(const SimObjectPtr& other)
   {
      set(other.getObject());
      return *this;
   }
   SimObjectPtr& operator=(T* object)
   {
      set(object);
      return *this;
   }

   T* getObject() const { return static_cast<T*>(mObj); }
   T* operator->() const { return getObject(); }
   T& operator*() const { return *getObject(); }
   operator T*() const { return getObject(); }
   bool isNull() const { return mObj == nullptr; }

private:
   void set(SimObject* object)
   {
      if (object == mObj)
         return;
      if (mObj)
         mObj->unregisterReference(&mObj);
      mObj = object;
      if (mObj)
         mObj->registerReference(&mObj);
   }

   SimObject* mObj = nullptr;
};
