// The header of one class level of the 2D object stream: a U32 four-character id and a U32
// version, checked against the level's table of versions with the warnings every level prints
// under its own class name.
#pragma once

#include "platform/types.h"

class Stream;

struct h2dStreamVersion
{
   U32 version;
   bool deprecated;
};

struct h2dStreamVersionTable
{
   const char* className;
   U32 headerId;
   const h2dStreamVersion* versions;
   U32 count;

   // Reads and checks the header id and version; a wrong id or a version the table lacks warns
   // and fails, a deprecated one warns when $pref::H2D::warnFileDeprecated is set.
   bool readHeader(Stream& stream, U32& version) const;
   // Checks the version against the table (with the same warnings), then writes the header.
   bool writeHeader(Stream& stream, U32 version) const;
};

// A four-character header id, its first character in the low byte.
constexpr U32 h2dHeaderId(const char (&id)[5])
{
   return U32(U8(id[0])) | U32(U8(id[1])) << 8 | U32(U8(id[2])) << 16 | U32(U8(id[3])) << 24;
}
