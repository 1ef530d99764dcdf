// NetStringTable: the global table of tagged strings. Each distinct text (compared with case)
// gets a positive id and two reference counts, one for the engine's holders and one for
// scripts; the interpreter interns the text of a tagged-string literal here the first time it
// runs, and the network layer sends ids in place of texts. An entry owns a copy of its text,
// freed with the entry when both counts reach 0, so that the texts peers map go with the
// connections that hold them. TaggedStringRef is a counted reference to one id.
#pragma once

#include "core/chainedHashTable.h"
#include "core/stringTable.h"
#include "core/vector.h"
#include "platform/types.h"

class NetStringTable
{
public:
   static constexpr U32 BucketCount = 2128;
   // A tagged string in script text: this byte, then the decimal id.
   static constexpr char TagByte = 1;

   // Creates the global table at library start-up; deletes it at shutdown.
   static void create();
   static void destroy();
   // The global table, made on first use when start-up has not made it.
   static NetStringTable* get();

   // Interns text in the global table: an equal entry gets one more reference, otherwise a new
   // entry starts with one. Returns the entry's id (at least 1).
   static U32 intern(const char* text);

   U32 addString(const char* text);
   // The text of an id while either count holds it, or null.
   const char* lookupString(U32 id) const;
   U32 getRefCount(U32 id) const;
   U32 getScriptRefCount(U32 id) const;
   void incStringRef(U32 id);
   void incStringRefScript(U32 id);
   // Drops one reference of that kind; when both counts are 0 the entry is removed and its id
   // may be given out again. A script removal of a string scripts no longer hold prints an
   // error and changes nothing.
   void removeString(U32 id, bool script = false);

   // Writes byte 1, the tag's id and a space, then the tag's text with every percent sign and
   // digit n (1 to 9) replaced by the n-th argument: an argument that is itself an expanded
   // tagged string gives only its part after the first space, one not given gives nothing. A
   // tag without text gives "<NULL>". The result is cut to size - 1 characters.
   void expandString(U32 tag, char* buffer, U32 size, U32 argc, const char* const* argv) const;

private:
   NetStringTable();
   ~NetStringTable();
   NetStringTable(const NetStringTable&) = delete;
   NetStringTable& operator=(const NetStringTable&) = delete;

   struct Entry
   {
      char* text; // owned; null while the id is free
      U32 refCount;
      U32 scriptRefCount;
      U32 next; // next id in the bucket, or next free id; 0 ends the chain
   };

   // Entries are chained by id, since the vector moves them as it grows.
   struct IdLinks
   {
      using Handle = U32;
      static constexpr U32 None = 0;

      Vector<Entry>* entries;

      U32& next(U32 id) const { return (*entries)[id].next; }
      U64 hashOf(U32 id) const { return textHash((*entries)[id].text); }
   };

   static U64 textHash(const char* text) { return StringTable::hashString(text); }
   bool isLive(U32 id) const { return id && id < mEntries.size() && mEntries[id].text; }
   void freeEntry(U32 id);

   Vector<Entry> mEntries; // index 0 is unused, so that 0 is never an id
   ChainedHashTable<IdLinks> mTable;
   U32 mFirstFree = 0;
};

// A counted reference to a tagged string: holding one keeps the text in the table.
class TaggedStringRef
{
public:
   TaggedStringRef() = default;
   explicit TaggedStringRef(U32 id) { set(id); }
   TaggedStringRef(const TaggedStringRef& other) { set(other.mId); }
   TaggedStringRef& operator=(const TaggedStringRef& other)
   {
      set(other.mId);
      return *this;
   }
   ~TaggedStringRef() { set(0); }

   // Holds id in place of the string held so far (0 holds nothing).
   void set(U32 id);
   U32 getId() const { return mId; }
   // The text, or null when nothing is held.
   const char* getString() const;

private:
   U32 mId = 0;
};
