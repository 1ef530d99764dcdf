// Fuzzes the zip archive reader over a memory stream of the input: the end-record search, the
// central directory and member tree, and every member opened and read in small pieces (with a
// seek back to the start) through the decrypting and inflating streams.
#include <cstdint>

#include "core/memStream.h"
#include "core/zip/zipArchive.h"

#include "fuzzSupport.h"

using FuzzSupport::check;

namespace
{
// Reads at most budget bytes of a member in 7-byte pieces; members may claim gigabytes.
void readSome(Stream* stream, U32 budget)
{
   char piece[7];
   U32 size = stream->getStreamSize();
   while (budget > 0 && stream->getPosition() < size)
   {
      U32 before = stream->getPosition();
      U32 count = size - before < sizeof(piece) ? size - before : U32(sizeof(piece));
      if (!stream->read(count, piece))
         break;
      check(stream->getPosition() > before && stream->getPosition() <= size);
      budget = budget > count ? budget - count : 0;
   }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   FuzzSupport::startStringTable();
   if (size > 1 << 16)
      return 0;

   MemStream memory(U32(size), const_cast<uint8_t*>(data), true, false);
   Zip::ZipArchive* archive = new Zip::ZipArchive;
   if (archive->openArchive(&memory))
   {
      for (Zip::ZipArchive::ZipEntry* entry : archive->getEntries())
      {
         check(archive->findFileInfo(entry->mCD.getFilename()) != nullptr);
         Stream* stream = archive->openFile(&entry->mCD);
         if (!stream)
            continue;
         readSome(stream, 1 << 14);
         if (stream->setPosition(0))
            readSome(stream, 64);
         archive->closeFile(stream);
      }
   }
   archive->release();
   return 0;
}
