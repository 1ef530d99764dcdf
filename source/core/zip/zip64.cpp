// Zip64 records: the zip64 end record and its locator, and the extended-information extra field
// of central-directory records, read into the plain records when their values fit.
#include "core/zip/zip64.h"

#include <cstdarg>
#include <type_traits>

#include "core/stream.h"
#include "core/zip/zipCentralDir.h"
#include "platform/platformString.h"

namespace Zip
{
namespace Zip64
{
namespace
{
// A 16-bit or 32-bit field with every bit set says that the zip64 record holds the value.
constexpr U16 Marked16 = 0xFFFF;
constexpr U32 Marked32 = 0xFFFFFFFF;
// The largest value the engine keeps: every position and size is 32-bit, and a field with
// every bit set would be taken for a zip64 mark when the archive is written again.
constexpr U64 Largest32 = Marked32 - 1;

constexpr U32 LocatorSignature = 0x07064B50;
constexpr U32 LocatorSize = 20;
constexpr U32 EndSignature = 0x06064B50;
constexpr U32 EndSize = 56;
constexpr U16 ExtendedInformationId = 0x0001;

bool refuse(char (&reason)[ReasonLength], const char* format, ...) __attribute__((format(printf, 2, 3)));
bool refuse(char (&reason)[ReasonLength], const char* format, ...)
{
   va_list args;
   va_start(args, format);
   strFormatV(reason, sizeof(reason), format, args);
   va_end(args);
   return false;
}

U64 readLittleEndian(const U8* bytes, U32 width)
{
   U64 value = 0;
   for (U32 i = width; i-- > 0;)
      value = (value << 8) | bytes[i];
   return value;
}

bool endRecordHasMarkedFields(const EndOfCentralDir& record)
{
   return record.mDiskNum == Marked16 || record.mStartCDDiskNum == Marked16 || record.mCDSize == Marked32 ||
          record.mCDOffset == Marked32;
}

// The extra field of that id among a record's extra fields (each an id, a size and that many
// bytes), or none.
const U8* findExtraField(const U8* extra, U32 length, U16 id, U32& fieldLength)
{
   for (U32 at = 0; at + 4 <= length;)
   {
      U16 fieldId = U16(readLittleEndian(extra + at, 2));
      U32 size = U32(readLittleEndian(extra + at + 2, 2));
      if (at + 4 + size > length)
         return nullptr;
      if (fieldId == id)
      {
         fieldLength = size;
         return extra + at + 4;
      }
      at += 4 + size;
   }
   return nullptr;
}
} // namespace

bool readEndRecord(Stream* stream, U32 endPosition, EndOfCentralDir& record, char (&reason)[ReasonLength])
{
   FieldBlock locator(LocatorSize);
   U32 signature;
   bool located = endPosition >= LocatorSize && stream->setPosition(endPosition - LocatorSize) &&
                  locator.readRecord(stream, LocatorSignature, signature);
   if (!located)
   {
      if (endRecordHasMarkedFields(record))
         return refuse(reason, "its end record marks the central directory's place as held by a zip64 end record, "
                               "but no zip64 locator stands before it");
      return true;
   }
   U32 endDisk = locator.getU32();
   U64 endOffset = locator.getU64();
   U32 disks = locator.getU32();
   if (endDisk != 0 || disks > 1)
      return refuse(reason, "its zip64 locator says it spans %u disks; archives of several disks are not supported",
                    disks);
   if (endOffset + EndSize > endPosition - LocatorSize)
      return refuse(reason, "its zip64 locator names a zip64 end record at %llu, which does not fit before it",
                    static_cast<unsigned long long>(endOffset));
   FieldBlock end(EndSize);
   if (!stream->setPosition(U32(endOffset)) || !end.readRecord(stream, EndSignature, signature))
      return refuse(reason, "no zip64 end record stands at %llu, where its zip64 locator names one",
                    static_cast<unsigned long long>(endOffset));

   end.getU64(); // the size of the rest of the record
   end.getU16(); // version made by
   end.getU16(); // version needed
   U32 disk = end.getU32();
   U32 directoryDisk = end.getU32();
   U64 entriesOnDisk = end.getU64();
   U64 entries = end.getU64();
   U64 directorySize = end.getU64();
   U64 directoryOffset = end.getU64();
   if (disk != 0 || directoryDisk != 0 || entriesOnDisk != entries)
      return refuse(reason, "its zip64 end record places it on several disks; archives of several disks are not "
                            "supported");
   if (entries > Marked16)
      return refuse(reason, "it holds %llu members, more than the %u the engine reads",
                    static_cast<unsigned long long>(entries), U32(Marked16));
   if (directorySize > Largest32 || directoryOffset > Largest32)
      return refuse(reason, "its central directory (%llu bytes at %llu) lies past the engine's 32-bit limit",
                    static_cast<unsigned long long>(directorySize), static_cast<unsigned long long>(directoryOffset));
   record.mDiskNum = 0;
   record.mStartCDDiskNum = 0;
   record.mNumEntriesInThisCD = U16(entries);
   record.mTotalEntriesInCD = U16(entries);
   record.mCDSize = U32(directorySize);
   record.mCDOffset = U32(directoryOffset);
   return true;
}

bool hasMarkedFields(const CentralDir& record)
{
   return record.mUncompressedSize == Marked32 || record.mCompressedSize == Marked32 ||
          record.mLocalHeadOffset == Marked32 || record.mDiskNumStart == Marked16;
}

bool readExtendedInformation(const U8* extra, U32 length, CentralDir& record, char (&reason)[ReasonLength])
{
   U32 fieldLength = 0;
   const U8* field = findExtraField(extra, length, ExtendedInformationId, fieldLength);
   U32 at = 0;
   // The values of the marked fields follow one another in this order, each only when its
   // field is marked.
   auto take = [&](auto& value, U64 marked, U32 width, const char* name) {
      if (value != marked)
         return true;
      if (!field || at + width > fieldLength)
         return refuse(reason, "its %s is marked as held by its zip64 extra field, which does not hold it", name);
      U64 wide = readLittleEndian(field + at, width);
      at += width;
      if (wide >= marked)
         return refuse(reason, "its %s of %llu is past the engine's 32-bit limit", name,
                       static_cast<unsigned long long>(wide));
      value = static_cast<std::remove_reference_t<decltype(value)>>(wide);
      return true;
   };
   return take(record.mUncompressedSize, Marked32, 8, "uncompressed size") &&
          take(record.mCompressedSize, Marked32, 8, "compressed size") &&
          take(record.mLocalHeadOffset, Marked32, 8, "local header's offset") &&
          take(record.mDiskNumStart, Marked16, 4, "starting disk");
}
} // namespace Zip64
} // namespace Zip
