// Namespaces: the global list, entries, the lookup cache, class links and packages.
#include "console/consoleNamespace.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "console/consoleDictionary.h"
#include "console/compiler/codeBlock.h"
#include "core/dataChunker.h"
#include "core/memory.h"
#include "platform/numberConversion.h"
#include "platform/platformString.h"

namespace
{
// Namespaces and entries live in one arena that is emptied when the console shuts down; lookup
// caches in a second one that is emptied as a whole whenever the caches are invalidated. Made on
// first use.
DataChunker& namespaceArena()
{
   static DataChunker* arena = new DataChunker(DataChunker::ChunkSize);
   return *arena;
}

DataChunker& cacheArena()
{
   static DataChunker* arena = new DataChunker(DataChunker::ChunkSize);
   return *arena;
}

Namespace* gNamespaceList = nullptr;
Namespace* gGlobalNamespace = nullptr;
StringTableEntry gActivePackages[Namespace::MaxActivePackages];
U32 gNumActivePackages = 0;
U32 gOldNumActivePackages = 0;
// One counter for every namespace, so group marker names never repeat while the console runs.
S32 gGroupCounter = 0;

// Names interned one after another lie side by side, so their addresses are mixed before the
// remainder is taken: otherwise a class's method names fill runs of neighbouring slots, and a
// name looked up in vain (a callback the class does not define) probes along a whole run.
U32 hashName(StringTableEntry name, U32 size)
{
   const U64 mixed = U64(reinterpret_cast<std::uintptr_t>(name) >> 2) * 0x9E3779B97F4A7C15ull;
   return U32(mixed >> 32) % size;
}

// The slot after index in an open-addressed table of size slots, wrapping round at the end
// (compared, not divided: a name that is absent probes several slots).
U32 nextSlot(U32 index, U32 size)
{
   return index + 1 == size ? 0 : index + 1;
}

// The namespaces by name and package (open addressing, at most half full), so that finding one
// does not walk the whole list: every class and every run of registration records looks its
// namespace up at each console start. Taken from the namespace arena, it goes with it.
struct NamespaceIndex
{
   Namespace** slots = nullptr;
   U32 size = 0;
   U32 count = 0;
};
NamespaceIndex gNamespaceIndex;

U32 namespaceSlot(StringTableEntry name, StringTableEntry package)
{
   const std::uintptr_t key = reinterpret_cast<std::uintptr_t>(name) ^ (reinterpret_cast<std::uintptr_t>(package) * 31);
   // The index's size is a power of two.
   return U32(key >> 2) & (gNamespaceIndex.size - 1);
}

Namespace* indexedNamespace(StringTableEntry name, StringTableEntry package)
{
   if (!gNamespaceIndex.slots)
      return nullptr;
   for (U32 index = namespaceSlot(name, package); Namespace* ns = gNamespaceIndex.slots[index];
        index = nextSlot(index, gNamespaceIndex.size))
      if (ns->mName == name && ns->mPackage == package)
         return ns;
   return nullptr;
}

void placeNamespace(Namespace* ns)
{
   U32 index = namespaceSlot(ns->mName, ns->mPackage);
   while (gNamespaceIndex.slots[index])
      index = nextSlot(index, gNamespaceIndex.size);
   gNamespaceIndex.slots[index] = ns;
}

// Puts an entry in an open-addressing table unless its name is already there; true when
// stored.
bool insertVisible(Namespace::Entry** table, U32 size, Namespace::Entry* entry)
{
   U32 index = hashName(entry->mFunctionName, size);
   while (table[index])
   {
      if (table[index]->mFunctionName == entry->mFunctionName)
         return false;
      index = nextSlot(index, size);
   }
   table[index] = entry;
   return true;
}

const char* nameOf(StringTableEntry name)
{
   return name ? name : "";
}

// Shared 32-byte buffer for the text of numeric and bool callback results.
char gResultBuffer[Number::TextSize];
} // namespace

// ---- Entries ---------------------------------------------------------------------------------

void Namespace::Entry::clear()
{
   if (mCode)
   {
      mCode->decRefCount();
      mCode = nullptr;
   }
   // A script function's usage is the entry's own copy.
   if (mType == ScriptFunctionType)
      Memory::free(const_cast<char*>(mUsage));
   mUsage = nullptr;
   mFunctionOffset = 0;
   mMinArgs = 0;
   mMaxArgs = 0;
   mToolOnly = false;
   cb.mStringCallbackFunc = nullptr;
   mType = InvalidFunctionType;
}

const char* Namespace::Entry::execute(S32 argc, const char** argv, EvalState* state)
{
   if (mType == ScriptFunctionType)
   {
      if (mFunctionOffset == 0)
         return "";
      return mCode->exec(mFunctionOffset, StringTable::insert(argv[0]), mNamespace, U32(argc), argv, false, mPackage);
   }

   if ((mMinArgs && argc < mMinArgs) || (mMaxArgs && argc > mMaxArgs))
   {
      Con::warnf(ConsoleLogEntry::Script, "%s::%s - wrong number of arguments.", nameOf(mNamespace->mName),
                 mFunctionName);
      Con::warnf(ConsoleLogEntry::Script, "usage: %s", nameOf(mUsage));
      return "";
   }

   SimObject* object = state->thisObject;
   switch (mType)
   {
   case StringCallbackType:
   {
      const char* result = cb.mStringCallbackFunc(object, argc, argv);
      return result ? result : "";
   }
   case IntCallbackType:
      Number::formatInt(gResultBuffer, cb.mIntCallbackFunc(object, argc, argv));
      return gResultBuffer;
   case FloatCallbackType:
      Number::formatFloat(gResultBuffer, cb.mFloatCallbackFunc(object, argc, argv));
      return gResultBuffer;
   case VoidCallbackType:
      cb.mVoidCallbackFunc(object, argc, argv);
      return "";
   case BoolCallbackType:
      Number::formatInt(gResultBuffer, cb.mBoolCallbackFunc(object, argc, argv) ? 1 : 0);
      return gResultBuffer;
   default:
      return "";
   }
}

// ---- The namespace list ----------------------------------------------------------------------

Namespace* Namespace::find(StringTableEntry name, StringTableEntry package, bool create)
{
   if (Namespace* existing = indexedNamespace(name, package))
      return existing;
   if (!create)
      return nullptr;
   Namespace* ns = new (namespaceArena().alloc(sizeof(Namespace), alignof(Namespace))) Namespace;
   ns->mName = name;
   ns->mPackage = package;
   ns->mNext = gNamespaceList;
   gNamespaceList = ns;
   gNamespaceIndex.count++;
   if (gNamespaceIndex.count * 2 > gNamespaceIndex.size)
   {
      constexpr U32 SmallestIndex = 64;
      gNamespaceIndex.size = gNamespaceIndex.size ? gNamespaceIndex.size * 2 : SmallestIndex;
      gNamespaceIndex.slots = static_cast<Namespace**>(namespaceArena().alloc(gNamespaceIndex.size * sizeof(Namespace*)));
      std::fill(gNamespaceIndex.slots, gNamespaceIndex.slots + gNamespaceIndex.size, nullptr);
      for (Namespace* walk = gNamespaceList; walk; walk = walk->mNext)
         placeNamespace(walk);
   }
   else
      placeNamespace(ns);
   return ns;
}

Namespace* Namespace::global()
{
   return gGlobalNamespace;
}

Namespace* Namespace::getNamespaceList()
{
   return gNamespaceList;
}

void Namespace::init()
{
   gGlobalNamespace = find(nullptr, nullptr, true);
}

void Namespace::shutdown()
{
   for (Namespace* walk = gNamespaceList; walk; walk = walk->mNext)
   {
      walk->clearEntries();
      if (walk->mCleanUpUsage)
         Memory::free(const_cast<char*>(walk->mUsage));
   }
   // Nothing of the namespaces outlives the console, so a console started again begins as the
   // first one did. The cache sequence keeps counting: a lookup cached before cannot match.
   gNamespaceList = nullptr;
   gNamespaceIndex = NamespaceIndex();
   gGlobalNamespace = nullptr;
   gNumActivePackages = 0;
   gOldNumActivePackages = 0;
   gGroupCounter = 0;
   trashCache();
   namespaceArena().freeBlocks();
}

void Namespace::trashCache()
{
   smCacheSequence = ++smLastSequence;
   smCacheBytes = 0;
   cacheArena().freeBlocks();
}

void Namespace::setParent(Namespace* parent)
{
   if (mParent)
      mParent->mChildCount--;
   mParent = parent;
   if (parent)
      parent->mChildCount++;
}

void Namespace::parentChanged()
{
   // A namespace alone in its place changes only its own lookups. Caches rebuilt that way stay
   // in the arena until the next trashCache, which comes once they have taken this much.
   constexpr U32 LocalCacheBytes = 1u << 20;
   if (mChildCount != 0 || smCacheBytes >= LocalCacheBytes)
   {
      trashCache();
      return;
   }
   // The parent's sequence moves with every change to its lookups, a trashCache included, so
   // an unchanged one means that nothing this namespace sees has changed since it left.
   if (mEntryList && mParent && mParent == mLeftParent && mParent->getCacheSequence() == mLeftParentSequence)
      mOwnSequence = mLinkedSequence;
   else
      mOwnSequence = ++smLastSequence;
}

void Namespace::leaveParent()
{
   // A namespace without entries of its own shares its parent's cache, which it takes again at
   // once when linked; it keeps nothing, and its second cache line stays untouched (an object's
   // name namespace comes and goes with the object).
   if (mEntryList)
   {
      mLeftParent = mParent;
      mLeftParentSequence = mParent->getCacheSequence();
      mLinkedSequence = getCacheSequence();
   }
   setParent(nullptr);
   parentChanged();
}

// ---- Lookup ----------------------------------------------------------------------------------

void Namespace::rebuildHashTable()
{
   const U32 sequence = getCacheSequence();
   if (!mEntryList && mParent)
   {
      mParent->buildHashTable();
      mHashTable = mParent->mHashTable;
      mHashSize = mParent->mHashSize;
      mHashSequence = sequence;
      return;
   }

   // The visible entries are the nearest of each name; a scratch table of all entries finds
   // how many there are, and the cache is then sized for exactly those.
   U32 total = 0;
   for (Namespace* ns = this; ns; ns = ns->mParent)
      for (Entry* walk = ns->mEntryList; walk; walk = walk->mNext)
         total++;
   U32 visible = 0;
   if (total)
   {
      U32 scratchSize = total * 2 + 1;
      Entry** scratch = static_cast<Entry**>(Memory::alloc(sizeof(Entry*) * scratchSize));
      std::fill_n(scratch, scratchSize, nullptr);
      for (Namespace* ns = this; ns; ns = ns->mParent)
         for (Entry* walk = ns->mEntryList; walk; walk = walk->mNext)
            visible += insertVisible(scratch, scratchSize, walk) ? 1 : 0;
      Memory::free(scratch);
   }

   // At most half full, so that a name the namespace lacks (callbacks most classes leave out)
   // ends at an empty slot within a few probes.
   mHashSize = 2 * visible + 1;
   smCacheBytes += U32(sizeof(Entry*)) * mHashSize;
   mHashTable = static_cast<Entry**>(cacheArena().alloc(U32(sizeof(Entry*)) * mHashSize));
   std::fill_n(mHashTable, mHashSize, nullptr);
   for (Namespace* ns = this; ns; ns = ns->mParent)
      for (Entry* walk = ns->mEntryList; walk; walk = walk->mNext)
         insertVisible(mHashTable, mHashSize, walk);
   mHashSequence = sequence;
}

Namespace::Entry* Namespace::lookup(StringTableEntry name)
{
   buildHashTable();
   U32 index = hashName(name, mHashSize);
   while (Entry* slot = mHashTable[index])
   {
      if (slot->mFunctionName == name)
         return slot;
      index = nextSlot(index, mHashSize);
   }
   return nullptr;
}

Namespace::Entry* Namespace::lookupRecursive(StringTableEntry name)
{
   for (Namespace* ns = this; ns; ns = ns->mParent)
      for (Entry* walk = ns->mEntryList; walk; walk = walk->mNext)
         if (walk->mFunctionName == name)
            return walk;
   return nullptr;
}

void Namespace::getEntryList(Vector<Entry*>* vec)
{
   buildHashTable();
   for (U32 i = 0; i < mHashSize; i++)
      if (mHashTable[i])
         vec->push_back(mHashTable[i]);
   std::sort(vec->begin(), vec->end(),
             [](const Entry* a, const Entry* b) { return strCompareNoCase(a->mFunctionName, b->mFunctionName) < 0; });
}

// ---- Adding entries --------------------------------------------------------------------------

Namespace::Entry* Namespace::findLocalEntry(StringTableEntry name) const
{
   if (!mEntryIndex)
      return nullptr;
   for (U32 index = hashName(name, mEntryIndexSize); mEntryIndex[index]; index = nextSlot(index, mEntryIndexSize))
      if (mEntryIndex[index]->mFunctionName == name)
         return mEntryIndex[index];
   return nullptr;
}

void Namespace::indexLocalEntry(Entry* entry)
{
   mEntryCount++;
   if (mEntryCount * 2 > mEntryIndexSize)
   {
      constexpr U32 SmallestIndex = 16;
      const U32 size = mEntryIndexSize ? mEntryIndexSize * 2 : SmallestIndex;
      mEntryIndex = static_cast<Entry**>(namespaceArena().alloc(size * sizeof(Entry*)));
      std::fill(mEntryIndex, mEntryIndex + size, nullptr);
      mEntryIndexSize = size;
      for (Entry* walk = mEntryList; walk; walk = walk->mNext)
         insertVisible(mEntryIndex, mEntryIndexSize, walk);
      return;
   }
   insertVisible(mEntryIndex, mEntryIndexSize, entry);
}

Namespace::Entry* Namespace::createLocalEntry(StringTableEntry name)
{
   if (Entry* existing = findLocalEntry(name))
   {
      existing->clear();
      return existing;
   }
   Entry* entry = new (namespaceArena().alloc(sizeof(Entry))) Entry;
   entry->mNamespace = this;
   entry->mFunctionName = name;
   entry->mPackage = mPackage;
   entry->mNext = mEntryList;
   mEntryList = entry;
   indexLocalEntry(entry);
   return entry;
}

void Namespace::addFunction(StringTableEntry name, CodeBlock* code, U32 functionOffset, const char* usage)
{
   Entry* entry = createLocalEntry(name);
   trashCache();
   entry->mUsage = usage ? strDuplicate(usage, __FILE__, __LINE__) : nullptr;
   entry->mCode = code;
   entry->mFunctionOffset = functionOffset;
   if (code)
      code->incRefCount();
   entry->mType = Entry::ScriptFunctionType;
}

Namespace::Entry* Namespace::addCallbackEntry(StringTableEntry name, S32 type, const char* usage, S32 minArgs,
                                              S32 maxArgs, bool toolOnly)
{
   Entry* entry = createLocalEntry(name);
   trashCache();
   entry->mUsage = usage;
   entry->mMinArgs = minArgs;
   entry->mMaxArgs = maxArgs;
   entry->mToolOnly = toolOnly;
   entry->mType = type;
   return entry;
}

void Namespace::addCommand(StringTableEntry name, StringCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                           bool toolOnly)
{
   addCallbackEntry(name, Entry::StringCallbackType, usage, minArgs, maxArgs, toolOnly)->cb.mStringCallbackFunc = cb;
}

void Namespace::addCommand(StringTableEntry name, IntCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                           bool toolOnly)
{
   addCallbackEntry(name, Entry::IntCallbackType, usage, minArgs, maxArgs, toolOnly)->cb.mIntCallbackFunc = cb;
}

void Namespace::addCommand(StringTableEntry name, FloatCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                           bool toolOnly)
{
   addCallbackEntry(name, Entry::FloatCallbackType, usage, minArgs, maxArgs, toolOnly)->cb.mFloatCallbackFunc = cb;
}

void Namespace::addCommand(StringTableEntry name, VoidCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                           bool toolOnly)
{
   addCallbackEntry(name, Entry::VoidCallbackType, usage, minArgs, maxArgs, toolOnly)->cb.mVoidCallbackFunc = cb;
}

void Namespace::addCommand(StringTableEntry name, BoolCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                           bool toolOnly)
{
   addCallbackEntry(name, Entry::BoolCallbackType, usage, minArgs, maxArgs, toolOnly)->cb.mBoolCallbackFunc = cb;
}

void Namespace::markGroup(const char* name, const char* usage)
{
   U32 size = strLength(name) + 16;
   char* entryName = static_cast<char*>(Memory::alloc(size));
   strFormat(entryName, size, "%s_%d", name, gGroupCounter++);
   Entry* entry = createLocalEntry(StringTable::insert(entryName));
   Memory::free(entryName);
   trashCache();
   if (usage)
      lastUsage = usage;
   entry->mUsage = lastUsage;
   entry->mMinArgs = -1;
   entry->mMaxArgs = -2;
   entry->mType = Entry::GroupMarker;
   entry->cb.mGroupName = name;
}

void Namespace::clearEntries()
{
   for (Entry* walk = mEntryList; walk; walk = walk->mNext)
      walk->clear();
   trashCache();
}

// ---- Class links -----------------------------------------------------------------------------

Namespace* Namespace::baseLayer()
{
   Namespace* walk = this;
   while (walk->mParent && walk->mParent->mName == mName)
      walk = walk->mParent;
   return walk;
}

bool Namespace::classLinkTo(Namespace* parent)
{
   Namespace* base = baseLayer();
   if (base->mParent && base->mParent != parent)
   {
      Con::errorf("Error: cannot change namespace parent linkage of %s from %s to %s.", nameOf(base->mName),
                  nameOf(base->mParent->mName), nameOf(parent ? parent->mName : nullptr));
      return false;
   }
   mRefCountToParent++;
   // Another link to the parent it has (every object of a class makes one) changes no lookup.
   if (base->mParent == parent)
      return true;
   base->setParent(parent);
   base->parentChanged();
   return true;
}

bool Namespace::unlinkClass(Namespace* parent)
{
   Namespace* base = baseLayer();
   if (base->mParent && base->mParent != parent)
   {
      Con::errorf("Namespace::unlinkClass - cannot unlink namespace parent linkage for %s for %s.",
                  nameOf(base->mName), nameOf(base->mParent->mName));
      return false;
   }
   // An unlink without a matching link leaves the count at 0 rather than below.
   if (mRefCountToParent > 0)
      mRefCountToParent--;
   // Lookups change only when the last link goes.
   if (mRefCountToParent == 0 && base->mParent)
      base->leaveParent();
   return true;
}

// ---- Packages --------------------------------------------------------------------------------

bool Namespace::isPackage(StringTableEntry name)
{
   for (Namespace* walk = gNamespaceList; walk; walk = walk->mNext)
      if (walk->mPackage == name)
         return true;
   return false;
}

void Namespace::swapEntryLists(Namespace* a, Namespace* b)
{
   for (Entry* walk = a->mEntryList; walk; walk = walk->mNext)
      walk->mNamespace = b;
   for (Entry* walk = b->mEntryList; walk; walk = walk->mNext)
      walk->mNamespace = a;
   std::swap(a->mEntryList, b->mEntryList);
   std::swap(a->mEntryIndex, b->mEntryIndex);
   std::swap(a->mEntryIndexSize, b->mEntryIndexSize);
   std::swap(a->mEntryCount, b->mEntryCount);
}

void Namespace::activatePackage(StringTableEntry name)
{
   if (gNumActivePackages == MaxActivePackages)
   {
      Con::printf("ActivatePackage(%s) failed - Max package limit reached: %d", nameOf(name),
                  S32(MaxActivePackages));
      return;
   }
   if (!name)
      return;
   for (U32 i = 0; i < gNumActivePackages; i++)
      if (gActivePackages[i] == name)
         return;

   trashCache();
   // New namespaces made by find go to the head of the list, behind this walk.
   for (Namespace* walk = gNamespaceList; walk; walk = walk->mNext)
   {
      if (walk->mPackage != name)
         continue;
      Namespace* replaced = find(walk->mName, nullptr, true);
      walk->setParent(replaced->mParent);
      replaced->setParent(walk);
      swapEntryLists(walk, replaced);
   }
   gActivePackages[gNumActivePackages++] = name;
}

void Namespace::deactivatePackage(StringTableEntry name)
{
   U32 position = 0;
   while (position < gNumActivePackages && gActivePackages[position] != name)
      position++;
   if (position == gNumActivePackages)
      return;

   trashCache();
   // Packages activated later are layered above this one and come off with it.
   for (U32 i = gNumActivePackages; i-- > position;)
      for (Namespace* walk = gNamespaceList; walk; walk = walk->mNext)
      {
         if (walk->mPackage != gActivePackages[i])
            continue;
         Namespace* replaced = find(walk->mName, nullptr, true);
         replaced->setParent(walk->mParent);
         walk->setParent(nullptr);
         swapEntryLists(walk, replaced);
      }
   gNumActivePackages = position;
}

void Namespace::unlinkPackages()
{
   gOldNumActivePackages = gNumActivePackages;
   if (gNumActivePackages)
      deactivatePackage(gActivePackages[0]);
}

void Namespace::relinkPackages()
{
   for (U32 i = 0; i < gOldNumActivePackages; i++)
      activatePackage(gActivePackages[i]);
   gOldNumActivePackages = 0;
}

U32 Namespace::getActivePackagesCount()
{
   return gNumActivePackages;
}

StringTableEntry Namespace::getActivePackage(U32 index)
{
   return index < gNumActivePackages ? gActivePackages[index] : nullptr;
}

// ---- Console entry points --------------------------------------------------------------------

Namespace* Con::lookupNamespace(const char* name)
{
   if (!name)
      return Namespace::global();
   return Namespace::find(StringTable::insert(name), nullptr, true);
}

bool Con::linkNamespaces(const char* parentName, const char* childName)
{
   Namespace* parent = lookupNamespace(parentName);
   Namespace* child = lookupNamespace(childName);
   if (!parent || !child)
      return false;
   return child->classLinkTo(parent);
}

bool Con::unlinkNamespaces(const char* parentName, const char* childName)
{
   Namespace* parent = lookupNamespace(parentName);
   Namespace* child = lookupNamespace(childName);
   if (!parent || !child)
      return false;
   return child->unlinkClass(parent);
}

bool Con::classLinkNamespace(Namespace* parent, Namespace* child)
{
   if (!parent || !child)
      return false;
   return child->classLinkTo(parent);
}

namespace
{
template <class Callback>
void addCommandTo(const char* nsName, const char* name, Callback cb, const char* usage, S32 minArgs, S32 maxArgs,
                  bool toolOnly)
{
   Namespace* ns = Con::lookupNamespace(nsName);
   if (!ns)
   {
      Con::errorf("Con::addCommand - %s cannot be added before the console starts.", name);
      return;
   }
   ns->addCommand(StringTable::insert(name), cb, usage, minArgs, maxArgs, toolOnly);
}
} // namespace

void Con::addCommand(const char* nsName, const char* name, StringCallback cb, const char* usage, S32 minArgs,
                     S32 maxArgs, bool toolOnly)
{
   addCommandTo(nsName, name, cb, usage, minArgs, maxArgs, toolOnly);
}

void Con::addCommand(const char* nsName, const char* name, IntCallback cb, const char* usage, S32 minArgs,
                     S32 maxArgs, bool toolOnly)
{
   addCommandTo(nsName, name, cb, usage, minArgs, maxArgs, toolOnly);
}

void Con::addCommand(const char* nsName, const char* name, FloatCallback cb, const char* usage, S32 minArgs,
                     S32 maxArgs, bool toolOnly)
{
   addCommandTo(nsName, name, cb, usage, minArgs, maxArgs, toolOnly);
}

void Con::addCommand(const char* nsName, const char* name, VoidCallback cb, const char* usage, S32 minArgs,
                     S32 maxArgs, bool toolOnly)
{
   addCommandTo(nsName, name, cb, usage, minArgs, maxArgs, toolOnly);
}

void Con::addCommand(const char* nsName, const char* name, BoolCallback cb, const char* usage, S32 minArgs,
                     S32 maxArgs, bool toolOnly)
{
   addCommandTo(nsName, name, cb, usage, minArgs, maxArgs, toolOnly);
}

void Con::markCommandGroup(const char* nsName, const char* group, const char* usage)
{
   Namespace* ns = lookupNamespace(nsName);
   if (ns)
      ns->markGroup(group, usage);
}
