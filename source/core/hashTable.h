// HashTable: a chained hash table of owned values under byte-string keys, hashed with
// hashBytes (lookup2). Keys are stored with their nodes and compared, so two keys with the
// same hash stay two entries. Also the byte hash itself and the prime size table.
#pragma once

#include <cstring>

#include "core/chainedHashTable.h"
#include "platform/types.h"

// Bob Jenkins' lookup2 hash (1996) of length bytes, started from initialValue.
U32 hashBytes(const void* data, U32 length, U32 initialValue);

// The first of 28 prime sizes (53, 97, 193, ... 4294967291) greater than n; 4294967291 when n
// is at least that.
U32 nextPrimeSize(U32 n);

// Untyped storage shared by every HashTable instance.
class HashTableBase
{
public:
   HashTableBase(const HashTableBase&) = delete;
   HashTableBase& operator=(const HashTableBase&) = delete;

   U32 getBucketCount() const { return mTable.getBucketCount(); }
   bool isCaseSensitive() const { return mCaseSensitive; }
   U32 size() const { return mTable.getEntryCount(); }

protected:
   struct Node
   {
      void* value;
      U32 hash;
      U32 keyLength;
      Node* next;
      // The key's bytes follow the node in the same block.
      U8* key() { return reinterpret_cast<U8*>(this + 1); }
   };

   HashTableBase(U32 bucketCount, bool caseSensitive);
   ~HashTableBase();

   // With fold set, the key's ASCII letters are lower-cased for hashing, storing and comparing.
   void insertValue(void* value, const void* key, U32 length, bool fold);
   void* findValue(U32 hash, const void* key, U32 length, bool fold) const;
   void* findValue(const void* key, U32 length, bool fold) const;
   void* removeValue(const void* key, U32 length, bool fold);
   // Frees every node, passing each value to deleteValue first.
   void freeNodes(void (*deleteValue)(void*));
   // Whether string keys are folded: a table that is not case-sensitive folds them.
   bool foldStrings() const { return !mCaseSensitive; }

private:
   static U64 nodeHash(const Node* node) { return node->hash; }
   // The node of an equal key, or null.
   Node* findNode(U32 hash, const void* key, U32 length, bool fold) const;

   ChainedHashTable<PointerLinks<Node>> mTable;
   bool mCaseSensitive;
};

template <class T>
class HashTable : public HashTableBase
{
public:
   // A table that is not case-sensitive lower-cases the ASCII letters of string keys.
   explicit HashTable(U32 bucketCount = 64, bool caseSensitive = true)
      : HashTableBase(bucketCount, caseSensitive)
   {
   }
   // The table owns its values: they are deleted with it.
   ~HashTable()
   {
      freeNodes([](void* value) { delete static_cast<T*>(value); });
   }

   // Adds value under the key bytes as they are, at the front of its bucket. No duplicate
   // check: a later entry with the same key hides the earlier one until that is removed.
   void insert(T* value, const void* key, U32 length) { insertValue(value, key, length, false); }
   // Adds value under a string key (folded when the table is not case-sensitive).
   void insert(T* value, const char* key) { insertValue(value, key, stringLength(key), foldStrings()); }

   T* find(const void* key, U32 length) const { return static_cast<T*>(findValue(key, length, false)); }
   T* find(const char* key) const
   {
      return static_cast<T*>(findValue(key, stringLength(key), foldStrings()));
   }
   // As find, with the key's hashBytes value already known.
   T* findHashed(U32 hash, const void* key, U32 length) const
   {
      return static_cast<T*>(findValue(hash, key, length, false));
   }

   // Unlinks the entry and hands its value back to the caller (it is not deleted); null when
   // there is none.
   T* remove(const void* key, U32 length) { return static_cast<T*>(removeValue(key, length, false)); }
   T* remove(const char* key) { return static_cast<T*>(removeValue(key, stringLength(key), foldStrings())); }

private:
   static U32 stringLength(const char* key) { return U32(std::strlen(key)); }
};
