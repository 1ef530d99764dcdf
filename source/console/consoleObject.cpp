// The class registry: the list of class representatives, field declaration, the start-up pass
// that links namespaces, builds field lists and assigns network class ids, creation by name and
// by id, and the script function enumerateConsoleClasses.
#include "console/consoleObject.h"

#include <algorithm>
#include <cstring>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/stringStack.h"
#include "console/consoleNamespace.h"
#include "sim/simObject.h"
#include "core/bitCount.h"
#include "core/chainedHashTable.h"
#include "core/memory.h"
#include "core/stringTable.h"
#include "platform/platformString.h"

AbstractClassRep* AbstractClassRep::smClassLinkList = nullptr;
Vector<AbstractClassRep::Field> AbstractClassRep::smTempFieldList;
bool AbstractClassRep::smInitialized = false;

namespace
{
// The classes of one network class group and type, indexed by class id, and the bits an id
// needs.
struct NetClassTable
{
   Vector<AbstractClassRep*> classes;
   U32 bitSize = 0;
};

// Made on first use and never freed, like the other registries that static objects reach.
NetClassTable& netClassTable(U32 groupId, U32 typeId)
{
   static NetClassTable* tables =
      new NetClassTable[AbstractClassRep::NetClassGroupsCount * AbstractClassRep::NetClassTypesCount];
   return tables[groupId * AbstractClassRep::NetClassTypesCount + typeId];
}

bool validNetClassSlot(U32 groupId, U32 typeId)
{
   return groupId < U32(AbstractClassRep::NetClassGroupsCount) &&
          typeId < U32(AbstractClassRep::NetClassTypesCount);
}

// Class order of the id tables and of listings: by class type, then by name byte by byte.
bool classOrder(const AbstractClassRep* a, const AbstractClassRep* b)
{
   if (a->getClassType() != b->getClassType())
      return a->getClassType() < b->getClassType();
   return strCompare(a->getClassName(), b->getClassName()) < 0;
}

void freeValidators(const Vector<AbstractClassRep::Field>& fields)
{
   for (const AbstractClassRep::Field& field : fields)
      delete field.validator;
}

// True when a record a class inherits is its parent's, validators aside (each class owns its
// own).
bool sameDeclaration(const AbstractClassRep::Field& a, const AbstractClassRep::Field& b)
{
   return a.fieldName == b.fieldName && a.groupName == b.groupName && a.docs == b.docs &&
          a.groupExpand == b.groupExpand && a.type == b.type && a.offset == b.offset &&
          a.elementCount == b.elementCount && a.table == b.table && a.flags == b.flags &&
          (a.validator != nullptr) == (b.validator != nullptr) && a.setDataFn == b.setDataFn &&
          a.getDataFn == b.getDataFn;
}
} // namespace

// ---- Representatives -------------------------------------------------------------------------

AbstractClassRep::AbstractClassRep(const char* className, U32 groupMask, S32 classType, S32 eventDir,
                                   AbstractClassRep* parent)
   : mClassGroupMask(groupMask), mClassType(classType), mNetEventDir(eventDir), mClassName(className),
     mParent(parent)
{
   for (S32& id : mClassId)
      id = -1;
   registerClassRep(this);
}

AbstractClassRep::~AbstractClassRep()
{
   freeValidators(mOwnFields);
}

namespace
{
// Classes registered so far; the index of their names is made again when it counts fewer.
U32 gRegisteredClasses = 0;

// The registered classes by name, for findClassRep: a new object names its class, and a walk of
// the whole list costs as many comparisons as there are classes. Entries are positions in the
// list of classes, chained through links of their own.
class ClassNameIndex
{
public:
   AbstractClassRep* find(const char* name)
   {
      if (mIndexed != gRegisteredClasses)
         rebuild();
      // Objects are mostly made many of one class in turn: the class found last is compared
      // first, without hashing the name.
      if (mLastFound && strCompare(mLastFound->getClassName(), name) == 0)
         return mLastFound;
      U32 found = mTable.find(nameHash(name),
                              [&](U32 i) { return strCompare(mClasses[i]->getClassName(), name) == 0; });
      if (found == Links::None)
         return nullptr;
      mLastFound = mClasses[found];
      return mLastFound;
   }

private:
   struct Links
   {
      using Handle = U32;
      static constexpr U32 None = U32_MAX;
      ClassNameIndex* index;
      U32& next(U32 i) const { return index->mLinks[i]; }
      U64 hashOf(U32 i) const { return nameHash(index->mClasses[i]->getClassName()); }
   };

   // Class names differ mostly in their last characters, which the spreading hash mixes in.
   static U64 nameHash(const char* name) { return StringTable::spreadHash(name, strLength(name)); }

   void rebuild()
   {
      mLastFound = nullptr;
      mTable.clear();
      mClasses.clear();
      mLinks.clear();
      for (AbstractClassRep* walk = AbstractClassRep::getClassList(); walk; walk = walk->getNextClass())
      {
         mClasses.push_back(walk);
         mLinks.push_back(Links::None);
      }
      // Entered from the list's end, so that the first of two classes of one name in the list
      // stays the one found, as the list's walk found it.
      for (U32 i = mClasses.size(); i-- > 0;)
         mTable.insertFront(i);
      mIndexed = gRegisteredClasses;
   }

   Vector<AbstractClassRep*> mClasses;
   Vector<U32> mLinks;
   ChainedHashTable<Links> mTable{Links{this}, 64, HashGrowth{1, 2, 0}};
   U32 mIndexed = 0;
   AbstractClassRep* mLastFound = nullptr;
};
} // namespace

void AbstractClassRep::registerClassRep(AbstractClassRep* rep)
{
   rep->mNextClass = smClassLinkList;
   smClassLinkList = rep;
   gRegisteredClasses++;
}

AbstractClassRep* AbstractClassRep::findClassRep(const char* className)
{
   if (!className)
      return nullptr;
   static ClassNameIndex index;
   return index.find(className);
}

bool AbstractClassRep::isClass(const AbstractClassRep* other) const
{
   for (const AbstractClassRep* walk = this; walk; walk = walk->mParent)
      if (walk == other)
         return true;
   return false;
}

void AbstractClassRep::linkParentNamespace()
{
   if (mParent)
      Con::classLinkNamespace(mParent->mNamespace, mNamespace);
}

void AbstractClassRep::initialize()
{
   for (AbstractClassRep* walk = smClassLinkList; walk; walk = walk->mNextClass)
   {
      walk->mNamespace = Con::lookupNamespace(walk->mClassName);
      walk->mNamespace->mClassRep = walk;
   }

   for (AbstractClassRep* walk = smClassLinkList; walk; walk = walk->mNextClass)
      walk->mFieldsDeclared = false;
   for (AbstractClassRep* walk = smClassLinkList; walk; walk = walk->mNextClass)
      walk->buildFieldList();
   smTempFieldList.clear();

   for (U32 group = 0; group < NetClassGroupsCount; group++)
      for (U32 type = 0; type < NetClassTypesCount; type++)
      {
         NetClassTable& table = netClassTable(group, type);
         table.classes.clear();
         for (AbstractClassRep* walk = smClassLinkList; walk; walk = walk->mNextClass)
            if (walk->mClassType == S32(type) && (walk->mClassGroupMask & (1u << group)))
               table.classes.push_back(walk);
         std::sort(table.classes.begin(), table.classes.end(), classOrder);
         for (U32 id = 0; id < table.classes.size(); id++)
            table.classes[id]->mClassId[group] = S32(id);
         // Enough bits for the ids 0 .. count: 1 class needs 1 bit, 2 or 3 classes 2 bits.
         U32 count = table.classes.size();
         table.bitSize = count ? U32(log2OfPowerOfTwo(nextPowerOfTwo(count + 1))) : 0;
      }

   smInitialized = true;
}

void AbstractClassRep::buildFieldList()
{
   if (mFieldsDeclared)
      return;
   mFieldsDeclared = true;
   // The parent's list is made first, so that this one can share its records.
   if (mParent)
      mParent->buildFieldList();
   smTempFieldList.clear();
   init();
   if (!mFieldList.empty())
   {
      freeValidators(smTempFieldList);
      return;
   }

   const U32 count = smTempFieldList.size();
   U32 shared = 0;
   if (mParent && mParent->mFieldList.size() <= count)
   {
      const FieldList& inherited = mParent->mFieldList;
      while (shared < inherited.size() && sameDeclaration(smTempFieldList[shared], inherited[shared]))
         shared++;
      if (shared < inherited.size())
         shared = 0;
   }
   // Every record kept goes in first, so that the pointers to them stay put.
   U32 kept = 0;
   for (U32 i = 0; i < count; i++)
      if (i >= shared || smTempFieldList[i].validator)
         kept++;
   mOwnFields.reserve(kept);
   for (U32 i = 0; i < count; i++)
      if (i >= shared || smTempFieldList[i].validator)
         mOwnFields.push_back(smTempFieldList[i]);
   mFieldList.mFields.setSize(count);
   for (U32 i = 0, own = 0; i < count; i++)
      mFieldList.mFields[i] = i >= shared || smTempFieldList[i].validator ? &mOwnFields[own++] : mParent->mFieldList.mFields[i];
   mFieldIndexBuilt = false;
}

void AbstractClassRep::buildFieldIndex() const
{
   mFieldIndex.buildByName(mFieldList.size(), [this](U32 i) { return mFieldList[i].fieldName; });
   mFieldIndexBuilt = true;
}

ConsoleObject* AbstractClassRep::create(U32 groupId, U32 typeId, U32 classId)
{
   if (!validNetClassSlot(groupId, typeId))
      return nullptr;
   AbstractClassRep* rep = netClassTable(groupId, typeId).classes.at(classId);
   return rep ? rep->create() : nullptr;
}

U32 AbstractClassRep::getNetClassCount(U32 groupId, U32 typeId)
{
   return validNetClassSlot(groupId, typeId) ? netClassTable(groupId, typeId).classes.size() : 0;
}

U32 AbstractClassRep::getNetClassBitSize(U32 groupId, U32 typeId)
{
   return validNetClassSlot(groupId, typeId) ? netClassTable(groupId, typeId).bitSize : 0;
}

// ---- Objects ---------------------------------------------------------------------------------

namespace
{
// The first registered class among the parents of a script class namespace, or none. A chain
// that loops back on itself ends the walk.
AbstractClassRep* scriptClassBase(Namespace* ns)
{
   Namespace* slow = ns;
   bool advanceSlow = false;
   for (Namespace* walk = ns->mParent; walk && walk != slow; walk = walk->mParent)
   {
      if (AbstractClassRep* rep = AbstractClassRep::findClassRep(walk->mName))
         return rep;
      if (advanceSlow)
         slow = slow->mParent;
      advanceSlow = !advanceSlow;
   }
   return nullptr;
}

// Gives an object made for a script class its superclass and its configuration datablock.
void setScriptClassFields(ConsoleObject* object, const char* scriptClass)
{
   SimObject* simObject = dynamic_cast<SimObject*>(object);
   if (!simObject)
   {
      Con::warnf("ConsoleObject::create - %s: the object is no SimObject; its superclass and config fields "
                 "cannot be set.",
                 scriptClass);
      return;
   }
   simObject->setDataField(StringTable::insert("superclass"), nullptr, StringTable::insert(scriptClass));
   char config[256];
   strFormat(config, sizeof(config), "%s%s", scriptClass, "Datablock");
   simObject->setDataField(StringTable::insert("config"), nullptr, config);
}
} // namespace

AbstractClassRep* ConsoleObject::getClassRep() const
{
   return nullptr;
}

ConsoleObject* ConsoleObject::create(const char* className)
{
   if (!className)
      return nullptr;
   if (AbstractClassRep* rep = AbstractClassRep::findClassRep(className))
      return rep->create();

   Namespace* ns = Namespace::find(StringTable::insert(className), nullptr, false);
   if (!ns)
      return nullptr;
   AbstractClassRep* rep = scriptClassBase(ns);
   if (!rep)
      return nullptr;
   ConsoleObject* object = rep->create();
   setScriptClassFields(object, className);
   return object;
}

ConsoleObject* ConsoleObject::create(U32 groupId, U32 typeId, U32 classId)
{
   return AbstractClassRep::create(groupId, typeId, classId);
}

const char* ConsoleObject::getClassName() const
{
   AbstractClassRep* rep = getClassRep();
   return rep ? rep->getClassName() : nullptr;
}

const AbstractClassRep::FieldList& ConsoleObject::getFieldList() const
{
   static const AbstractClassRep::FieldList noFields;
   AbstractClassRep* rep = getClassRep();
   return rep ? rep->getFieldList() : noFields;
}

// ---- Field declaration -----------------------------------------------------------------------

namespace
{
AbstractClassRep::Field makeField(const char* fieldName, S32 type, U32 offset, S32 elementCount,
                                  const EnumTable* table, const char* docs)
{
   AbstractClassRep::Field field;
   // The names and documentation of fields are the literals of the declaring code, declared
   // again at every console start.
   field.fieldName = StringTable::insertLiteral(fieldName);
   field.groupName = nullptr;
   field.docs = docs ? StringTable::insertLiteral(docs) : nullptr;
   field.groupExpand = false;
   field.type = type;
   field.offset = offset;
   field.elementCount = elementCount;
   field.table = table;
   field.flags = 0;
   field.validator = nullptr;
   field.setDataFn = nullptr;
   field.getDataFn = nullptr;
   return field;
}
} // namespace

bool ConsoleObject::defaultProtectedSetFn(ConsoleObject*, const char*)
{
   return true;
}

const char* ConsoleObject::defaultProtectedGetFn(ConsoleObject*, const char* data)
{
   return data;
}

void ConsoleObject::addFieldRecord(const AbstractClassRep::Field& field)
{
   AbstractClassRep::smTempFieldList.push_back(field);
}

void ConsoleObject::addProtectedField(const char* fieldName, S32 type, U32 fieldOffset,
                                      AbstractClassRep::SetDataNotify setDataFn,
                                      AbstractClassRep::GetDataNotify getDataFn, S32 elementCount,
                                      const EnumTable* table, const char* fieldDocs)
{
   AbstractClassRep::Field field = makeField(fieldName, type, fieldOffset, elementCount, table, fieldDocs);
   field.setDataFn = setDataFn;
   field.getDataFn = getDataFn;
   addFieldRecord(field);
}

void ConsoleObject::addProtectedField(const char* fieldName, S32 type, U32 fieldOffset,
                                      AbstractClassRep::SetDataNotify setDataFn,
                                      AbstractClassRep::GetDataNotify getDataFn, const char* fieldDocs)
{
   addProtectedField(fieldName, type, fieldOffset, setDataFn, getDataFn, 1, nullptr, fieldDocs);
}

void ConsoleObject::addField(const char* fieldName, S32 type, U32 fieldOffset, S32 elementCount,
                             const EnumTable* table, const char* fieldDocs)
{
   addProtectedField(fieldName, type, fieldOffset, defaultProtectedSetFn, defaultProtectedGetFn, elementCount,
                     table, fieldDocs);
}

void ConsoleObject::addField(const char* fieldName, S32 type, U32 fieldOffset, const char* fieldDocs)
{
   addField(fieldName, type, fieldOffset, 1, nullptr, fieldDocs);
}

void ConsoleObject::addFieldV(const char* fieldName, S32 type, U32 fieldOffset, TypeValidator* validator,
                              const char* fieldDocs)
{
   AbstractClassRep::Field field = makeField(fieldName, type, fieldOffset, 1, nullptr, fieldDocs);
   field.setDataFn = defaultProtectedSetFn;
   field.getDataFn = defaultProtectedGetFn;
   field.validator = validator;
   addFieldRecord(field);
}

void ConsoleObject::addGroupMarker(const char* groupName, const char* suffix, S32 type, const char* docs)
{
   U32 nameLength = strLength(groupName);
   U32 suffixLength = strLength(suffix);
   char* markerName = static_cast<char*>(Memory::alloc(nameLength + suffixLength + 1));
   for (U32 i = 0; i < nameLength; i++)
      markerName[i] = groupName[i] == ' ' ? '_' : groupName[i];
   std::memcpy(markerName + nameLength, suffix, suffixLength + 1);

   AbstractClassRep::Field field = makeField(markerName, type, 0, 0, nullptr, docs);
   Memory::free(markerName);
   field.groupName = StringTable::insertLiteral(groupName);
   addFieldRecord(field);
}

void ConsoleObject::addGroup(const char* groupName, const char* groupDocs)
{
   addGroupMarker(groupName, "_begingroup", AbstractClassRep::StartGroupFieldType, groupDocs);
}

void ConsoleObject::endGroup(const char* groupName)
{
   addGroupMarker(groupName, "_endgroup", AbstractClassRep::EndGroupFieldType, nullptr);
}

void ConsoleObject::addDeprecatedField(const char* fieldName)
{
   // No elements: every element a script names is outside the field, so nothing is stored.
   addFieldRecord(makeField(fieldName, AbstractClassRep::DeprecatedFieldType, 0, 0, nullptr, nullptr));
}

// ---- Script functions ------------------------------------------------------------------------

ConsoleFunction(enumerateConsoleClasses, const char*, 1, 2,
                "([baseClass]) Returns the names of every registered class, or of every class deriving "
                "from baseClass, sorted and separated by tabs.")
{
   AbstractClassRep* base = nullptr;
   if (argc > 1)
   {
      base = AbstractClassRep::findClassRep(argv[1]);
      if (!base)
         return "";
   }

   Vector<AbstractClassRep*> classes;
   U32 bufferSize = 0;
   for (AbstractClassRep* walk = AbstractClassRep::getClassList(); walk; walk = walk->getNextClass())
      if (!base || walk->isClass(base))
      {
         classes.push_back(walk);
         bufferSize += strLength(walk->getClassName()) + 1;
      }
   if (classes.empty())
      return "";
   std::sort(classes.begin(), classes.end(), classOrder);

   char* buffer = Con::getReturnBuffer(bufferSize);
   char* out = buffer;
   for (AbstractClassRep* rep : classes)
   {
      if (out != buffer)
         *out++ = '\t';
      U32 length = strLength(rep->getClassName());
      std::memcpy(out, rep->getClassName(), length);
      out += length;
   }
   *out = 0;
   return buffer;
}
