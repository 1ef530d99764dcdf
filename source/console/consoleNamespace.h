// Namespaces of script-callable functions: the global namespace, class and object namespaces
// chained by parent links, their entries with a cached lookup, class links, and packages that
// layer replacement definitions over existing namespaces.
#pragma once

#include "console/console.h"
#include "core/stringTable.h"
#include "core/vector.h"

class AbstractClassRep;
class CodeBlock;
class EvalState;

class alignas(64) Namespace
{
public:
   // At most this many packages are active at once.
   static constexpr U32 MaxActivePackages = 512;

   class Entry
   {
   public:
      enum
      {
         GroupMarker = -3,
         InvalidFunctionType = -1,
         ScriptFunctionType = 0,
         StringCallbackType = 1,
         IntCallbackType = 2,
         FloatCallbackType = 3,
         VoidCallbackType = 4,
         BoolCallbackType = 5,
      };

      Namespace* mNamespace = nullptr;
      Entry* mNext = nullptr;
      StringTableEntry mFunctionName = nullptr;
      S32 mType = InvalidFunctionType;
      // Counts include the function name (and for methods the object); 0 means no limit.
      S32 mMinArgs = 0;
      S32 mMaxArgs = 0;
      const char* mUsage = nullptr;
      // Package of the namespace the entry was created in, kept when it moves to another.
      StringTableEntry mPackage = nullptr;
      bool mToolOnly = false;

      // Script functions.
      CodeBlock* mCode = nullptr;
      U32 mFunctionOffset = 0;

      union
      {
         StringCallback mStringCallbackFunc;
         IntCallback mIntCallbackFunc;
         FloatCallback mFloatCallbackFunc;
         VoidCallback mVoidCallbackFunc;
         BoolCallback mBoolCallbackFunc;
         const char* mGroupName;
      } cb = {nullptr};

      // Releases what the entry holds and makes it empty again (type -1).
      void clear();
      // Runs the entry with its argument checks and returns the result text.
      const char* execute(S32 argc, const char** argv, EvalState* state);
   };

   // What finding, linking and looking up read comes first, in the namespace's first 64 bytes
   // (a namespace starts on a cache line): an object's name namespace, touched once when the
   // object is made and once when it goes, costs one cache line each time.
   StringTableEntry mName = nullptr;
   StringTableEntry mPackage = nullptr;
   Namespace* mParent = nullptr;
   Entry* mEntryList = nullptr;
   Entry** mHashTable = nullptr;
   U32 mHashSize = 0;
   U32 mHashSequence = 0;
   S32 mRefCountToParent = 0; // class links made on this namespace
   // Namespaces whose parent this is (package layers included).
   U32 mChildCount = 0;

private:
   // Set by a link or unlink of this namespace alone (see getCacheSequence).
   U32 mOwnSequence = 0;
   // The sequence its lookups had when it was last unlinked alone (see parentChanged).
   U32 mLinkedSequence = 0;

public:
   Namespace* mNext = nullptr;
   AbstractClassRep* mClassRep = nullptr;
   const char* mUsage = nullptr;
   // The own entries by name (open addressing), so that adding an entry finds one of the same
   // name without walking the whole list: registering a namespace's functions stays linear.
   Entry** mEntryIndex = nullptr;
   const char* lastUsage = ""; // usage of the last group marker added here

private:
   // The parent it was last unlinked from, and that parent's sequence then (see parentChanged).
   Namespace* mLeftParent = nullptr;
   U32 mLeftParentSequence = 0;

public:
   U32 mEntryIndexSize = 0;
   U32 mEntryCount = 0;
   bool mCleanUpUsage = false; // the interpreter allocated mUsage

   // The namespace of that name and package, made at the head of the list when missing and
   // create is set.
   static Namespace* find(StringTableEntry name, StringTableEntry package = nullptr, bool create = true);
   static Namespace* global();
   // Creates the global namespace.
   static void init();
   // Clears the entries of every namespace (releasing their code) and frees every namespace.
   static void shutdown();
   // Makes every namespace rebuild its lookup cache on its next lookup.
   static void trashCache();
   // The sequence of the lookups from this namespace: it advances whenever an answer they give
   // may change, with every trashCache (entries, packages, links under which other namespaces
   // hang) and alone when this namespace, with nothing linked under it, is linked or unlinked,
   // so that an object's name namespace coming and going leaves every other cache standing.
   // Inline, as every script call checks its call site against it.
   U32 getCacheSequence() const { return mOwnSequence > smCacheSequence ? mOwnSequence : smCacheSequence; }
   // The same for a namespace that may be none (then the sequence every namespace shares).
   static U32 cacheSequenceOf(const Namespace* ns) { return ns ? ns->getCacheSequence() : smCacheSequence; }

   // The entry visible from here: this namespace's own first, then its parents'.
   Entry* lookup(StringTableEntry name);
   // The namespace whose lookups this one's are: itself, or for a namespace without entries
   // of its own (an object's name namespace, mostly) the nearest parent that has some, which
   // answers every lookup alike (such a namespace shares its parent's cache). A call site kept
   // for it serves every object of the class, named or not.
   Namespace* lookupOwner()
   {
      Namespace* owner = this;
      while (!owner->mEntryList && owner->mParent)
         owner = owner->mParent;
      return owner;
   }
   // The same answer without the cache.
   Entry* lookupRecursive(StringTableEntry name);
   // The entry of that name in this namespace's own list, emptied, or a new one at its head.
   Entry* createLocalEntry(StringTableEntry name);

   void addFunction(StringTableEntry name, CodeBlock* code, U32 functionOffset, const char* usage = nullptr);
   void addCommand(StringTableEntry name, StringCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                   bool toolOnly = false);
   void addCommand(StringTableEntry name, IntCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                   bool toolOnly = false);
   void addCommand(StringTableEntry name, FloatCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                   bool toolOnly = false);
   void addCommand(StringTableEntry name, VoidCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                   bool toolOnly = false);
   void addCommand(StringTableEntry name, BoolCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                   bool toolOnly = false);
   // Adds a command-group marker named group_N with a counter shared by every namespace.
   void markGroup(const char* name, const char* usage);

   // Every visible entry, sorted by function name ignoring case.
   void getEntryList(Vector<Entry*>* vec);
   void clearEntries();

   // Links this namespace (its base layer under any package layers) under parent; linking
   // again to the same parent only counts.
   bool classLinkTo(Namespace* parent);
   bool unlinkClass(Namespace* parent);

   static bool isPackage(StringTableEntry name);
   static void activatePackage(StringTableEntry name);
   static void deactivatePackage(StringTableEntry name);
   // Deactivates every package and activates them again in their order; the interpreter
   // brackets function declarations with them.
   static void unlinkPackages();
   static void relinkPackages();
   static U32 getActivePackagesCount();
   static StringTableEntry getActivePackage(U32 index);

   // Head of the list of every namespace (newest first, linked through mNext).
   static Namespace* getNamespaceList();
   // The best completion of prevText among the visible entries' names, or none
   // (consoleCompletion.cpp).
   const char* tabComplete(const char* prevText, S32 baseLen, bool forward);

private:
   // See getCacheSequence: the sequence of the last trashCache, and the last one given out
   // (to trashCache or to one namespace), so that each is new to every cache.
   static inline U32 smCacheSequence = 0;
   static inline U32 smLastSequence = 0;
   // Bytes the lookup caches took from their arena since the last trashCache.
   static inline U32 smCacheBytes = 0;

   // Makes parent this namespace's parent, keeping the parents' child counts.
   void setParent(Namespace* parent);
   // After this namespace's parent changed: drops the lookups that may change, its own alone
   // when nothing hangs under it, else every namespace's. Linked again alone under the parent
   // it last left, whose lookups have not changed since, a namespace with entries of its own
   // has the lookups it had then, and takes their sequence back, so that the caches made for
   // them hold again: a class whose last object goes and whose next one comes (a shot after a
   // shot) rebuilds nothing.
   void parentChanged();
   // Unlinks this namespace from its parent, noting what parentChanged needs to know it again.
   void leaveParent();

   Entry* newEntry(StringTableEntry name);
   // Makes the lookup cache when it is missing or older than the cache sequence (inline: every
   // lookup asks, and the cache is nearly always current).
   void buildHashTable()
   {
      if (!mHashTable || mHashSequence != getCacheSequence()) [[unlikely]]
         rebuildHashTable();
   }
   void rebuildHashTable();
   // The entry of that name in this namespace's own list, through the own-entry index; null
   // when none.
   Entry* findLocalEntry(StringTableEntry name) const;
   // Enters a new own entry in the index, growing it (from the namespace arena) to keep it at
   // most half full.
   void indexLocalEntry(Entry* entry);
   // The base layer of this namespace: below its package layers.
   Namespace* baseLayer();
   // Moves entry lists between a package layer and the namespace it replaces.
   static void swapEntryLists(Namespace* a, Namespace* b);
   // A fresh entry of a native callback; the caller stores the callback.
   Entry* addCallbackEntry(StringTableEntry name, S32 type, const char* usage, S32 minArgs, S32 maxArgs,
                           bool toolOnly);
};
