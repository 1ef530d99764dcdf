// Shared pieces of the built-in zip tests.
#include "unit/tests/zip/zipTest.h"

#include <initializer_list>

#include "core/crc.h"
#include "core/stream.h"
#include "platform/platformFolders.h"
#include "platform/platformPath.h"
#include "platform/platformString.h"

namespace ZipTest
{
// Builds the archives the zip tests work on and moves single members in and out of them. prepare()
// clears the scratch files and makes the baseline only when it is absent, using writeFile() for
// its first member. testReadFile() and writeFile() each close the stream they opened before
// returning, so callers can go straight on to another member.
const char* const TestLine = "This is a test file for reading from a zip created with the zip code.\r\n"
                             "It is pointless by itself, but needs to be long enough that it gets compressed.\r\n";

StringTableEntry testPath(const char* name)
{
   char path[Platform::MaxPathLength + 1];
   strFormat(path, sizeof(path), "%s/unitTests/zip/%s", Platform::startupFolder(), name);
   // Interning gives callers a pointer that outlives the local buffer.
   return StringTable::insert(path, true);
}

void deleteScratchArchives()
{
   for (StringTableEntry path : {scratchArchive(), workingArchive()})
      if (Platform::isFile(path))
         Platform::deletePath(path);
}

bool prepare()
{
   deleteScratchArchives();
   StringTableEntry path = baselineArchive();
   // An existing baseline is accepted without looking inside, so a change to the members made
   // below takes effect only once the old file is removed.
   if (Platform::isFile(path))
      return true;
   if (!Platform::createPath(path))
      return false;

   // A small text, a log of many similar lines and a larger block of binary-looking bytes.
   ArchiveHandle archive;
   if (!archive->openArchive(path, Zip::ZipArchive::Write) || !writeFile(archive.get(), "test.txt"))
      return false;
   Stream* log = archive->openFile("console.log", Zip::ZipArchive::Write);
   bool written = log != nullptr;
   char line[128];
   for (U32 i = 0; written && i < 200; i++)
   {
      strFormat(line, sizeof(line), "Loading compiled script scripts/part%03u.cs.", i);
      written = log->writeLine(line);
   }
   if (log)
      archive->closeFile(log);
   Stream* library = archive->openFile("folder/OpenAL32.dll", Zip::ZipArchive::Write);
   // The fixed seed gives the same bytes on every run. Each seventh byte is the top byte of the
   // state and the others are the low six bits of i: i = 65 writes 1, while i = 70 writes a state
   // byte.
   U32 state = 0x12345678;
   for (U32 i = 0; library && written && i < 65536; i++)
   {
      state = state * 1664525 + 1013904223;
      written = library->write(U8(i % 7 == 0 ? state >> 24 : i & 0x3F));
   }
   if (library)
      archive->closeFile(library);
   // closeArchive() stands first so that it runs even when a write failed.
   return archive->closeArchive() && written && library;
}

bool testReadFile(UnitTesting::UnitTest& test, Zip::ZipArchive* archive, const char* path)
{
   Stream* stream = archive->openFile(path, Zip::ZipArchive::Read);
   if (!stream)
      return false;
   const Zip::CentralDir* record = archive->findFileInfo(path);
   if (!record)
   {
      test.fail("testReadFile - File opened successfully, but couldn't find central directory. This is bad.");
      archive->closeFile(stream);
      return false;
   }
   U32 crc = InitialCRC;
   U8 buffer[1024];
   bool ok = true;
   while (ok && stream->getStatus() != Stream::EOS)
   {
      U32 before = stream->getPosition();
      U32 left = stream->getStreamSize() - before;
      // A 2500-byte member is read as 1024, 1024 and 452 bytes. A piece of zero ends the loop even
      // if the status is not yet EOS, as for an empty member.
      U32 piece = left < sizeof(buffer) ? left : U32(sizeof(buffer));
      if (piece == 0)
         break;
      if (!stream->read(piece, buffer))
      {
         test.fail("testReadFile - Couldn't read from stream");
         ok = false;
         break;
      }
      crc = calculateCRC(buffer, piece, crc);
   }
   // The running CRC is carried from piece to piece and inverted only here, once, before the
   // comparison.
   if (ok && ~crc != record->mCRC32)
   {
      test.fail("testReadFile - File failed CRC check");
      ok = false;
   }
   archive->closeFile(stream);
   return ok;
}

bool writeFile(Zip::ZipArchive* archive, const char* path, const char* text)
{
   Stream* stream = archive->openFile(path, Zip::ZipArchive::Write);
   if (!stream)
      return false;
   bool written = stream->writeLine(text ? text : TestLine);
   archive->closeFile(stream);
   return written;
}
} // namespace ZipTest
