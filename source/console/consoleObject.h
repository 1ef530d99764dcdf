// The class registry: ConsoleObject, the root of every class scripts can create or inspect; one
// static class representative per registered class with its name, parent, namespace, persistent
// field list and network class ids; creation by class name (with the script-class fallback)
// and by network class id; and the macros with which engine classes register themselves.
#pragma once

#include <cstddef>

#include "console/consoleTypes.h"
#include "console/fieldNameIndex.h"
#include "core/stringTable.h"
#include "core/vector.h"
#include "platform/types.h"

class ConsoleObject;
class Namespace;

// Checks a field's contents after a script wrote an element outside the field.
class TypeValidator
{
public:
   virtual ~TypeValidator() = default;
   virtual void validateType(ConsoleObject* object, void* typePtr) = 0;
};

class AbstractClassRep
{
public:
   // A protected field's write: the value is stored only when it returns true.
   typedef bool (*SetDataNotify)(ConsoleObject* object, const char* data);
   // A protected field's read: the text scripts see in place of the stored text.
   typedef const char* (*GetDataNotify)(ConsoleObject* object, const char* data);

   // Network class groups and types.
   enum
   {
      NetClassGroupGame = 0,
      NetClassGroupsCount = 4,
      NetClassGroupGameMask = 1 << NetClassGroupGame,

      NetClassTypeNone = -1,
      NetClassTypeObject = 0,
      NetClassTypeDataBlock = 1,
      NetClassTypeEvent = 2,
      NetClassTypesCount = 3,
   };

   // Types of the field records that are markers rather than storage.
   enum
   {
      DeprecatedFieldType = -1,
      EndGroupFieldType = -2,
      StartGroupFieldType = -3,
   };

   // One persistent field or marker.
   struct Field
   {
      StringTableEntry fieldName;
      StringTableEntry groupName; // group markers
      StringTableEntry docs;      // or none
      bool groupExpand;
      S32 type;                   // a console type id, or one of the marker types
      U32 offset;                 // of the field's storage inside the object
      S32 elementCount;           // 1 for a plain field, more for a fixed array
      const EnumTable* table;     // TypeEnum and TypeFlag fields
      U32 flags;
      TypeValidator* validator;   // owned, or none
      SetDataNotify setDataFn;
      GetDataNotify getDataFn;
   };

   // A class's fields in declaration order, the inherited ones first. A record inherited just
   // as the parent class declared it, without a validator, is the parent's own record: the
   // classes of one tree share the records of their common fields rather than each keeping a
   // copy.
   class FieldList
   {
   public:
      class Iterator
      {
      public:
         explicit Iterator(const Field* const* at) : mAt(at) {}
         const Field& operator*() const { return **mAt; }
         const Field* operator->() const { return *mAt; }
         Iterator& operator++()
         {
            ++mAt;
            return *this;
         }
         bool operator==(const Iterator& other) const { return mAt == other.mAt; }
         bool operator!=(const Iterator& other) const { return mAt != other.mAt; }

      private:
         const Field* const* mAt;
      };

      U32 size() const { return mFields.size(); }
      bool empty() const { return mFields.empty(); }
      const Field& operator[](U32 index) const { return *mFields[index]; }
      const Field& last() const { return *mFields.last(); }
      Iterator begin() const { return Iterator(mFields.begin()); }
      Iterator end() const { return Iterator(mFields.end()); }

   private:
      friend class AbstractClassRep;
      Vector<const Field*> mFields;
   };

   AbstractClassRep(const AbstractClassRep&) = delete;
   AbstractClassRep& operator=(const AbstractClassRep&) = delete;
   virtual ~AbstractClassRep();
   // A new object of the class.
   virtual ConsoleObject* create() const = 0;

   const char* getClassName() const { return mClassName; }
   AbstractClassRep* getParentClass() const { return mParent; }
   AbstractClassRep* getNextClass() const { return mNextClass; }
   Namespace* getNameSpace() const { return mNamespace; }
   const FieldList& getFieldList() const { return mFieldList; }
   U32 getClassGroupMask() const { return mClassGroupMask; }
   S32 getClassType() const { return mClassType; }
   S32 getNetEventDir() const { return mNetEventDir; }
   // The class id in a network class group; -1 until assigned.
   S32 getClassId(U32 netClassGroup) const { return mClassId[netClassGroup]; }

   // The field of that interned name, inherited fields included (the first of that name in the
   // list), found by hash; none when absent. Inline: every script access to a field asks it.
   const Field* findField(StringTableEntry name) const
   {
      if (!mFieldIndexBuilt)
         buildFieldIndex();
      S32 position = mFieldIndex.find(name);
      return position < 0 ? nullptr : &mFieldList[U32(position)];
   }
   // True when this is other or derives from it.
   bool isClass(const AbstractClassRep* other) const;

   // Links a representative at the head of the class list.
   static void registerClassRep(AbstractClassRep* rep);
   static AbstractClassRep* getClassList() { return smClassLinkList; }
   // The representative of exactly that class name (letter case counts), or none.
   static AbstractClassRep* findClassRep(const char* className);
   // Links every class's namespace, builds the field lists and assigns the network class ids.
   static void initialize();
   // A new object of the class at that id of a network class group and type; none when the
   // slot is empty.
   static ConsoleObject* create(U32 groupId, U32 typeId, U32 classId);
   // Classes of a network class group and type, and the bits a class id of them needs.
   static U32 getNetClassCount(U32 groupId, U32 typeId);
   static U32 getNetClassBitSize(U32 groupId, U32 typeId);
   static bool isInitialized() { return smInitialized; }

protected:
   AbstractClassRep(const char* className, U32 groupMask, S32 classType, S32 eventDir, AbstractClassRep* parent);

   // Links the namespace to the parent class's and declares the class's fields.
   virtual void init() = 0;
   // Links this class's namespace under its parent class's when both exist.
   void linkParentNamespace();
   // Declares the class's fields once (its parent's first), sharing the records it inherits
   // unchanged; the records of a declaration made again are dropped.
   void buildFieldList();

private:
   friend class ConsoleObject;

   U32 mClassGroupMask;
   S32 mClassType;
   S32 mNetEventDir;
   S32 mClassId[NetClassGroupsCount];
   const char* mClassName;
   AbstractClassRep* mNextClass = nullptr;
   AbstractClassRep* mParent;
   Namespace* mNamespace = nullptr;
   // The records this class keeps itself: its own fields and those it inherits with a validator
   // (each class owns its validators) or otherwise than its parent declared them.
   Vector<Field> mOwnFields;
   FieldList mFieldList;
   // Whether the current initialize has declared the fields.
   bool mFieldsDeclared = false;
   // The index of the field list's names, made when a field is first asked for by name: most
   // classes of a run never are, and the index of every class would take memory at each start.
   void buildFieldIndex() const;
   mutable FieldNameIndex mFieldIndex;
   mutable bool mFieldIndexBuilt = false;

   static AbstractClassRep* smClassLinkList;
   // The fields one class's declaration function appends while initialize runs it.
   static Vector<Field> smTempFieldList;
   static bool smInitialized;
};

// The representative of one concrete class T, which declares its fields in the static
// T::declareFields (calling its parent's first, so that the list holds the inherited fields).
template <class T>
class ConcreteClassRep : public AbstractClassRep
{
public:
   ConcreteClassRep(const char* className, U32 groupMask, S32 classType, S32 eventDir, AbstractClassRep* parent)
      : AbstractClassRep(className, groupMask, classType, eventDir, parent)
   {
   }
   // Runs once, at exit; cold, as init is, so that the destructors of every class lie
   // together rather than one on each page of code.
   [[gnu::cold]] ~ConcreteClassRep() override = default;

   ConsoleObject* create() const override { return new T; }

protected:
   // Runs once at start, as does every class's declareFields: both are cold, so the compiler
   // places them together apart from the code scripts run, and those pages stay untouched.
   [[gnu::cold]] void init() override
   {
      linkParentNamespace();
      T::declareFields();
   }
};

class ConsoleObject
{
public:
   ConsoleObject() = default;
   ConsoleObject(const ConsoleObject&) = delete;
   ConsoleObject& operator=(const ConsoleObject&) = delete;

   // The object's class representative; none for a plain ConsoleObject.
   virtual AbstractClassRep* getClassRep() const;
   virtual ~ConsoleObject() = default;

   // The representative a class names as its parent's; ConsoleObject itself has none.
   static AbstractClassRep* getStaticClassRep() { return nullptr; }
   // Declares no fields: the end of every chain of declaration functions.
   static void declareFields() {}

   // A new object of the class of that name; for a script class namespace, an object of the
   // first registered class among its parent namespaces, with its superclass set to the name
   // and its configuration to the name followed by "Datablock". None when neither exists.
   static ConsoleObject* create(const char* className);
   static ConsoleObject* create(U32 groupId, U32 typeId, U32 classId);

   // The class name; none for a plain ConsoleObject.
   const char* getClassName() const;
   // The field record of that interned name of the object's class, or none.
   const AbstractClassRep::Field* findField(StringTableEntry fieldName) const
   {
      AbstractClassRep* rep = getClassRep();
      return rep ? rep->findField(fieldName) : nullptr;
   }
   // The object's class's field list (empty for a plain ConsoleObject).
   const AbstractClassRep::FieldList& getFieldList() const;

protected:
   // ---- Field declaration: only from a class's declareFields ----
   static void addField(const char* fieldName, S32 type, U32 fieldOffset, S32 elementCount = 1,
                        const EnumTable* table = nullptr, const char* fieldDocs = nullptr);
   static void addField(const char* fieldName, S32 type, U32 fieldOffset, const char* fieldDocs);
   // A field whose contents the validator checks.
   static void addFieldV(const char* fieldName, S32 type, U32 fieldOffset, TypeValidator* validator,
                         const char* fieldDocs = nullptr);
   static void addProtectedField(const char* fieldName, S32 type, U32 fieldOffset,
                                 AbstractClassRep::SetDataNotify setDataFn,
                                 AbstractClassRep::GetDataNotify getDataFn, S32 elementCount,
                                 const EnumTable* table = nullptr, const char* fieldDocs = nullptr);
   static void addProtectedField(const char* fieldName, S32 type, U32 fieldOffset,
                                 AbstractClassRep::SetDataNotify setDataFn,
                                 AbstractClassRep::GetDataNotify getDataFn, const char* fieldDocs = nullptr);
   // Markers bracketing a group of fields, named after the group with spaces made '_' and
   // "_begingroup" or "_endgroup" added.
   static void addGroup(const char* groupName, const char* groupDocs = nullptr);
   static void endGroup(const char* groupName);
   // A name scripts may still assign, with no storage behind it (no elements, so every write
   // falls outside the field and nothing is stored).
   static void addDeprecatedField(const char* fieldName);

   // The default callbacks: every write is stored, every read shows the stored text.
   static bool defaultProtectedSetFn(ConsoleObject* object, const char* data);
   static const char* defaultProtectedGetFn(ConsoleObject* object, const char* data);

private:
   static void addFieldRecord(const AbstractClassRep::Field& field);
   static void addGroupMarker(const char* groupName, const char* suffix, S32 type, const char* docs);
};

// The object as a T (a console class with a class record of its own), or none when it is of
// another class: read from its class record, so that a cast that fails compares no type names
// as dynamic_cast does. Console classes derive singly, each record naming its C++ parent's, and
// a class without a record of its own has its nearest ancestor's, so the answer is
// dynamic_cast's; an object without a record is asked through dynamic_cast.
template <class T, class Object>
T* consoleCast(Object* object)
{
   if (!object)
      return nullptr;
   AbstractClassRep* rep = object->getClassRep();
   if (!rep)
      return dynamic_cast<T*>(object);
   return rep->isClass(T::getStaticClassRep()) ? static_cast<T*>(object) : nullptr;
}

// ---- Registering classes ---------------------------------------------------------------------
// In the public part of the class body:
//    DECLARE_CONSOLE_CLASS(MyClass, MyParent);
// and in one source file, one of:
//    IMPLEMENT_CONSOLE_CLASS(MyClass);       not networked
//    IMPLEMENT_NET_OBJECT_CLASS(MyClass);    network object of the game group
//    IMPLEMENT_DATABLOCK_CLASS(MyClass);     datablock of the game group
//    IMPLEMENT_NET_EVENT_CLASS(MyClass);     network event of the game group
// The class declares its fields in `[[gnu::cold]] static void declareFields()`, calling
// Parent::declareFields() first; a class without one has its parent's fields.

#define DECLARE_CONSOLE_CLASS(className, parentClass)                                                         \
   typedef parentClass Parent;                                                                                \
   static ConcreteClassRep<className> smClassRep;                                                             \
   static AbstractClassRep* getStaticClassRep() { return &smClassRep; }                                       \
   AbstractClassRep* getClassRep() const override { return &smClassRep; }

#define IMPLEMENT_CONSOLE_CLASS_WITH(className, groupMask, classType)                                         \
   ConcreteClassRep<className> className::smClassRep(#className, groupMask, classType, 0,                     \
                                                     className::Parent::getStaticClassRep())

#define IMPLEMENT_CONSOLE_CLASS(className)                                                                    \
   IMPLEMENT_CONSOLE_CLASS_WITH(className, 0, AbstractClassRep::NetClassTypeNone)
#define IMPLEMENT_NET_OBJECT_CLASS(className)                                                                 \
   IMPLEMENT_CONSOLE_CLASS_WITH(className, AbstractClassRep::NetClassGroupGameMask,                           \
                                AbstractClassRep::NetClassTypeObject);                                        \
   [[maybe_unused]] static const bool className##PriorityNoted =                                              \
      NetObject::noteClassPriority<className>()
#define IMPLEMENT_DATABLOCK_CLASS(className)                                                                  \
   IMPLEMENT_CONSOLE_CLASS_WITH(className, AbstractClassRep::NetClassGroupGameMask,                           \
                                AbstractClassRep::NetClassTypeDataBlock)
#define IMPLEMENT_NET_EVENT_CLASS(className)                                                                  \
   IMPLEMENT_CONSOLE_CLASS_WITH(className, AbstractClassRep::NetClassGroupGameMask,                           \
                                AbstractClassRep::NetClassTypeEvent)

// The byte offset of a member inside its class, for field declarations. Registered classes
// have virtual functions, which offsetof supports here for classes without virtual bases.
#define FieldOffset(member, className)                                                                        \
   ([]() -> U32 {                                                                                             \
      _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")                 \
      return U32(offsetof(className, member));                                                                \
      _Pragma("GCC diagnostic pop")                                                                           \
   }())
