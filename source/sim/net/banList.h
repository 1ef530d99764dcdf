// BanList: the players a server refuses, each by unique id and the address they came from,
// until a time or for ever. Scripts consult it and export it as a script of
// "BanList::addAbsolute" lines that re-creates the bans when executed.
#pragma once

#include "core/vector.h"
#include "sim/simObject.h"

class BanList : public SimObject
{
public:
   DECLARE_CONSOLE_CLASS(BanList, SimObject);

   // Longest address kept, without its terminator.
   static constexpr U32 MaxAddressLength = 127;

   struct Entry
   {
      S32 uniqueId;
      char transportAddress[MaxAddressLength + 1];
      S32 bannedUntil; // seconds since 1970; 0 for ever
   };

   // The one list the script functions act on.
   static BanList& get();

   // Bans the id until the time (0: for ever); a time already past changes nothing, and an id
   // already banned only gets the new time.
   void addAbsolute(S32 uniqueId, const char* address, S32 bannedUntil);
   // Bans for length seconds from now; -1 for ever.
   void add(S32 uniqueId, const char* address, S32 length);
   // Removes the first entry of the id.
   void removeBan(S32 uniqueId);
   // True when an unexpired entry has the id, or an address that matches this one; expired
   // entries met on the way are removed.
   bool isBanned(S32 uniqueId, const char* address);
   // Writes one "BanList::addAbsolute" line per entry; false when the file cannot be opened.
   bool exportToFile(const char* fileName);

   const Vector<Entry>& getEntries() const { return mEntries; }
   void clear() { mEntries.clear(); }

   // Whether a stored address (whose port may be "*") names the given one.
   static bool addressMatches(const char* stored, const char* address);

private:
   // Bans are measured against the clock's calendar seconds.
   static S32 now();
   bool isExpired(const Entry& entry) const { return entry.bannedUntil != 0 && entry.bannedUntil < now(); }

   Vector<Entry> mEntries;
};
