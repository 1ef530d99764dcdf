// BanList: adding, removing and checking bans, and the ban-list file.
#include "sim/net/banList.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/escapes.h"
#include "console/library/scriptPathExpansion.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "platform/platformString.h"
#include "platform/platformTime.h"

// Keeps one process-wide list of bans that the script functions at the end reach through get().
// New bans go through addAbsolute, which keeps a single entry per id and widens IP addresses to
// every port, and isBanned compares a player against the list while dropping expired entries it
// passes. End times are stored as absolute seconds, so an exported list keeps the same end times
// whenever it is executed again.
IMPLEMENT_CONSOLE_CLASS(BanList);

namespace
{
BanList gBanList;

// The length of an address's text before its port: up to its last colon.
U32 lengthBeforePort(const char* address)
{
   const char* colon = strFindCharReverse(address, ':');
   return colon ? U32(colon - address) : strLength(address);
}
} // namespace

S32 BanList::now()
{
   return S32(Platform::getTime());
}

BanList& BanList::get()
{
   return gBanList;
}

void BanList::addAbsolute(S32 uniqueId, const char* address, S32 bannedUntil)
{
   // This test runs before the search, so a past time can neither add a ban nor shorten or lift an
   // existing one; 0 is exempt because it means for ever.
   if (bannedUntil != 0 && bannedUntil < now())
      return;
   for (Entry& entry : mEntries)
   {
      if (entry.uniqueId == uniqueId)
      {
         // The address stored with the first ban stays; the address passed now is ignored.
         entry.bannedUntil = bannedUntil;
         return;
      }
   }

   Entry entry;
   entry.uniqueId = uniqueId;
   entry.bannedUntil = bannedUntil;
   strCopyN(entry.transportAddress, address, MaxAddressLength);
   // The array has MaxAddressLength + 1 characters, so a longer address is cut at 127 and this
   // write ends it at the last index.
   entry.transportAddress[MaxAddressLength] = 0;
   // An IP address is banned on every port.
   if (strCompareNNoCase(entry.transportAddress, "ip:", 3) == 0)
   {
      // The search starts after the "ip:" prefix, whose own colon would otherwise be taken for the
      // port's.
      if (char* portColon = strFindChar(entry.transportAddress + 3, ':'))
      {
         // In "ip:HOST:28000" the second colon is at index 7, so at is 8 and the text becomes
         // "ip:HOST:*". An address that already ends in ":*", as in an exported list, comes out
         // unchanged.
         const U32 at = U32(portColon - entry.transportAddress) + 1;
         // Two characters are written from here, so at may be 126 at most for the terminator to
         // fit at index 127.
         if (at < MaxAddressLength)
         {
            entry.transportAddress[at] = '*';
            entry.transportAddress[at + 1] = 0;
         }
      }
   }
   mEntries.push_back(entry);
}

void BanList::add(S32 uniqueId, const char* address, S32 length)
{
   // A length of 60 ends a minute from now, while -1 becomes the 0 that addAbsolute keeps for
   // ever.
   addAbsolute(uniqueId, address, length == -1 ? 0 : now() + length);
}

void BanList::removeBan(S32 uniqueId)
{
   for (U32 i = 0; i < mEntries.size(); i++)
   {
      if (mEntries[i].uniqueId == uniqueId)
      {
         // One removal is enough because addAbsolute never stores a second entry for an id.
         mEntries.erase(i);
         return;
      }
   }
}

bool BanList::addressMatches(const char* stored, const char* address)
{
   // An entry without an address bans by id alone; without this test two empty addresses would
   // match each other.
   if (!*stored || !*address)
      return false;
   const U32 storedHost = lengthBeforePort(stored);
   const U32 host = lengthBeforePort(address);
   // Equal lengths are required first, so a host that is merely the beginning of another does not
   // match; letter case is ignored.
   if (storedHost != host || strCompareNNoCase(stored, address, host) != 0)
      return false;
   const char* storedPort = stored + storedHost;
   // Both remainders start at the colon: ":*" accepts any port, otherwise the ports must be the
   // same text.
   return strCompare(storedPort, ":*") == 0 || strCompare(storedPort, address + host) == 0;
}

bool BanList::isBanned(S32 uniqueId, const char* address)
{
   for (U32 i = 0; i < mEntries.size();)
   {
      if (isExpired(mEntries[i]))
      {
         // The index stays put after an erase, since the next entry has moved into this position.
         mEntries.erase(i);
         continue;
      }
      if (mEntries[i].uniqueId == uniqueId || addressMatches(mEntries[i].transportAddress, address))
         return true;
      i++;
   }
   return false;
}

bool BanList::exportToFile(const char* fileName)
{
   char path[1024];
   if (!Con::expandScriptFilename(path, sizeof(path), fileName))
      return false;
   FileStream stream;
   if (!gResourceManager || !gResourceManager->openFileForWrite(stream, path))
      return false;
   for (const Entry& entry : mEntries)
   {
      // The address goes between quotes in script: escaping keeps a quote or backslash in it
      // from ending the string and running the rest as script.
      char escaped[(MaxAddressLength + 1) * 4 + 1];
      expandEscape(escaped, entry.transportAddress);
      // Beyond the escaped address the line needs 31 fixed characters and up to 11 for each of the
      // two numbers, 53 in all, which the extra 64 bytes cover.
      char line[sizeof(escaped) + 64];
      const S32 length = strFormat(line, sizeof(line), "BanList::addAbsolute(%d, \"%s\", %d);\r\n", entry.uniqueId,
                                   escaped, entry.bannedUntil);
      stream.write(U32(length), line);
   }
   stream.close();
   return true;
}

ConsoleNamespaceFunction(BanList, addAbsolute, void, 4, 4, "( int ID, TransportAddress TA, int banTime )")
{
   BanList::get().addAbsolute(strToInt(argv[1]), argv[2], strToInt(argv[3]));
}

ConsoleNamespaceFunction(BanList, add, void, 4, 4, "( int ID, TransportAddress TA, int banLength )")
{
   BanList::get().add(strToInt(argv[1]), argv[2], strToInt(argv[3]));
}

ConsoleNamespaceFunction(BanList, removeBan, void, 3, 3, "( int ID, TransportAddress TA )")
{
   BanList::get().removeBan(strToInt(argv[1]));
}

ConsoleNamespaceFunction(BanList, isBanned, bool, 3, 3, "( int ID, TransportAddress TA )")
{
   return BanList::get().isBanned(strToInt(argv[1]), argv[2]);
}

ConsoleNamespaceFunction(BanList, export, void, 2, 2, "(string filename)")
{
   BanList::get().exportToFile(argv[1]);
}
