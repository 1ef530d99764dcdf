// The dictionaries that find registered objects: the id dictionary of every object, the
// global name dictionary of every named object and one name dictionary per group. They chain
// objects through link fields inside SimObject, so no entry is ever allocated.
#pragma once

#include "core/chainedHashTable.h"
#include "sim/simObject.h"
#include "platform/platformString.h"
#include "platform/threads/mutex.h"

// Objects chained through one of their link fields and found by key, under a lock. Keys need
// not be unique: among equal keys the object entered last is found first. Rules say what the
// key is, how it hashes, which keys and objects the dictionary takes, and whether an object's
// link tells that it is out of the dictionary (SimIdRules and SimNameRules below).
template <class Rules>
class SimObjectDictionary
{
public:
   using Key = typename Rules::Key;

   // At the head of the key's bucket; nothing for an object the rules keep out or one the
   // dictionary can tell is entered already.
   void insert(SimObject* object);
   // The object of that key entered last, or none.
   SimObject* find(Key key);
   // The object entered last whose key Rules::matchesText finds equal to the first len
   // characters of text (which hash as Rules::hashText gives), or none; the text need not be
   // interned.
   // Only dictionaries whose rules hash texts have it (a template, so that no other is made).
   template <class TextRules = Rules>
   SimObject* findText(const char* text, U32 len)
   {
      if (!mTable.getBucketCount())
         return nullptr;
      MutexHandle lock;
      lock.lock(&mMutex);
      return mTable.find(TextRules::hashText(text, len), [text, len](SimObject* walk) {
         // The object's first line, which whoever asked for it reads next (its id, its class and
         // namespace for a call), comes in while the name's text is compared.
         __builtin_prefetch(walk);
         return TextRules::matchesText(TextRules::keyOf(walk), text, len);
      });
   }
   // Nothing for an object that is not entered.
   void remove(SimObject* object);

   // 0 until the buckets are made.
   S32 getBucketCount() const { return S32(mTable.getBucketCount()); }
   S32 getEntryCount() const { return S32(mTable.getEntryCount()); }

protected:
   SimObjectDictionary(SimObject* SimObject::*link, U32 bucketCount, HashGrowth growth, bool createBuckets);

private:
   // The object's link in this dictionary's chains.
   SimObject*& linkOf(SimObject* object) const { return mTable.links().next(object); }

   ChainedHashTable<PointerLinks<SimObject>> mTable;
   Mutex mMutex;
};

// Objects by id: every object given is entered; a link cannot tell whether its object is in.
struct SimIdRules
{
   using Key = SimObjectId;
   static constexpr bool LinkMarksOut = false;
   static Key keyOf(const SimObject* object) { return object->getId(); }
   static U64 hash(Key id) { return id; }
   static U64 objectHash(const SimObject* object) { return object->getId(); }
   static bool mayEnter(const SimObject*) { return true; }
   static bool isKey(Key) { return true; }
};

// Objects by name: only named objects are entered, and the link holds
// SimObject::notInDictionary() while its object is out. Names are interned
// case-insensitively, so lookups ignore letter case and the name's address stands for it. A name
// hashes by its text, so that a name given as text is found without interning it first.
struct SimNameRules
{
   using Key = StringTableEntry;
   static constexpr bool LinkMarksOut = true;
   static Key keyOf(const SimObject* object) { return object->getName(); }
   static U64 hash(Key name) { return hashText(name, strLength(name)); }
   // 32 bits of the text's spread hash, as the object keeps its name's (see getNameHash).
   static U64 hashText(const char* text, U32 len) { return U32(StringTable::spreadHash(text, len)); }
   static U64 objectHash(const SimObject* object) { return object->getNameHash(); }
   static bool matchesText(Key name, const char* text, U32 len)
   {
      return strCompareNNoCase(name, text, len) == 0 && name[len] == 0;
   }
   static bool mayEnter(const SimObject* object) { return isKey(object->getName()); }
   static bool isKey(Key name) { return name != nullptr; }
};

// The id dictionary: its buckets made at once; it grows to 2 x size + 1 buckets once the
// entries outnumber them.
class SimIdDictionary : public SimObjectDictionary<SimIdRules>
{
public:
   static constexpr U32 InitialBucketCount = 4096;

   SimIdDictionary();
};

// A name dictionary; it grows to 2 x size + 1 buckets once the entries outnumber them.
class SimNameDictionary : public SimObjectDictionary<SimNameRules>
{
public:
   static constexpr S32 InitialBucketCount = 29;

   // A group's dictionary: chained through the group link, buckets made on the first insert.
   SimNameDictionary();

protected:
   SimNameDictionary(SimObject* SimObject::*link, bool createBuckets);
};

// The global name dictionary: chained through the global link, buckets made at once.
class SimManagerNameDictionary : public SimNameDictionary
{
public:
   SimManagerNameDictionary();
};
