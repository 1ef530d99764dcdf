// Reading and writing the header of a class level of the 2D object stream.
#include "H2D/h2dStreamVersionTable.h"

#include "console/console.h"
#include "core/stream.h"

namespace
{
// Scans the table from the front, so if a version is listed twice the first entry decides. The
// result points into the table itself, and null means the version is not listed.
const h2dStreamVersion* findVersion(const h2dStreamVersionTable& table, U32 version)
{
   for (U32 i = 0; i < table.count; ++i)
      if (table.versions[i].version == version)
         return &table.versions[i];
   return nullptr;
}

bool warnDeprecated()
{
   return Con::getBoolVariable("$pref::H2D::warnFileDeprecated", false);
}
} // namespace

// Reads the id and then the version, the order writeHeader uses. On a wrong id the version
// argument keeps the caller's value, because it is assigned only after the id matched.
bool h2dStreamVersionTable::readHeader(Stream& stream, U32& version) const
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
   const h2dStreamVersion* entry = complete ? findVersion(*this, version) : nullptr;
   if (!entry)
   {
      Con::warnf("%s::loadStream() - Could not find handler for Version %d!", className, S32(version));
      return false;
   }
   // Deprecation never fails the call: the version is still accepted, and the preference, off by
   // default, only decides whether a warning is printed.
   if (entry->deprecated && warnDeprecated())
      Con::warnf("%s::loadStream() - Loading Deprecated Version %d! (Save as higher version!)", className,
                 S32(version));
   return true;
}

bool h2dStreamVersionTable::writeHeader(Stream& stream, U32 version) const
{
   // The lookup comes before the first write, so a version the table lacks leaves the stream
   // untouched.
   const h2dStreamVersion* entry = findVersion(*this, version);
   if (!entry)
   {
      Con::warnf("%s::saveStream() - Could not find handler for Version %d!", className, S32(version));
      return false;
   }
   if (entry->deprecated && warnDeprecated())
      Con::warnf("%s::saveStream() - Saving Deprecated Version %d!", className, S32(version));
   if (!stream.write(headerId) || !stream.write(version))
   {
      Con::warnf("%s::saveStream() - Couldn't Save Stream Header/Version!", className);
      return false;
   }
   return true;
}
