// The header and version checks that every level of the 2D object stream shares, with the
// warnings each level prints under its own class name, and the check of the counts a stream
// declares against what it can hold.
#include "H2D/base/h2dObjectStream.h"

#include "console/console.h"
#include "core/readingFile.h"
#include "platform/platformString.h"

namespace
{
bool warnDeprecated()
{
   return Con::getBoolVariable("$pref::H2D::warnFileDeprecated", false);
}
} // namespace

bool h2dStreamCountFits(const Stream& stream, const char* reader, const char* elements, U64 count, U32 elementBytes,
                        U64 limit)
{
   const U64 left = stream.getBytesLeft();
   const bool tooMany = count > limit;
   if (!tooMany && count <= left / elementBytes)
      return true;
   char source[300] = "The stream";
   if (const char* path = ReadingFile::current())
      strFormat(source, sizeof(source), "File '%s'", path);
   if (tooMany)
      Con::errorf("%s - %s declares %llu %s; at most %llu are read.", reader, source, (unsigned long long)count,
                  elements, (unsigned long long)limit);
   else
      Con::errorf("%s - %s declares %llu %s, more than its %llu bytes left can hold.", reader, source,
                  (unsigned long long)count, elements, (unsigned long long)left);
   return false;
}

const h2dStreamVersion* h2dStreamLevel::find(U32 version) const
{
   for (const h2dStreamVersion& entry : versions)
      if (entry.version == version)
         return &entry;
   return nullptr;
}

bool h2dStreamLevel::readHeader(Stream& stream, U32& version) const
{
   U32 header = 0;
   if (!stream.read(&header) || header != headerId)
   {
      Con::warnf("%s::loadStream() - Invalid Stream Header ID!", className);
      return false;
   }
   // A version cut short by the end of the stream is reported as 0, not as its partial bytes.
   U32 stored = 0;
   const bool complete = stream.read(&stored);
   version = complete ? stored : 0;
   const h2dStreamVersion* entry = complete ? find(version) : nullptr;
   if (!entry)
   {
      Con::warnf("%s::loadStream() - Could not find handler for Version %d!", className, S32(version));
      return false;
   }
   if (entry->deprecated && warnDeprecated())
      Con::warnf("%s::loadStream() - Loading Deprecated Version %d! (Save as higher version!)", className,
                 S32(version));
   return true;
}

bool h2dStreamLevel::writeHeader(Stream& stream, U32 version) const
{
   const h2dStreamVersion* entry = find(version);
   if (!entry)
   {
      Con::warnf("%s::saveStream() - Could not find handler for Version %d!", className, S32(version));
      return false;
   }
   if (!stream.write(headerId) || !stream.write(version))
   {
      Con::warnf("%s::saveStream() - Couldn't Save Stream Header/Version!", className);
      return false;
   }
   if (entry->deprecated && warnDeprecated())
      Con::warnf("%s::saveStream() - Saving Deprecated Version %d!", className, S32(version));
   return true;
}
