// MaterialList: its two stream forms, and the loading and freeing of its textures.
#include "dgl/materialList.h"

#include "console/console.h"
#include "core/memory.h"
#include "core/stream.h"
#include "platform/platformString.h"

namespace
{
// The name after its last '/' or '\'.
const char* baseName(const char* name)
{
   // A name without a separator comes back whole, "a/b\c" gives "c", and a name ending in a
   // separator gives an empty string. The result points into the caller's text.
   const char* base = name;
   for (const char* c = name; *c; ++c)
      if (*c == '/' || *c == '\\')
         base = c + 1;
   return base;
}

char* copyName(const char* name)
{
   return name ? strDuplicate(name, __FILE__, __LINE__) : nullptr;
}
} // namespace

MaterialList::MaterialList() : mClampToEdge(false), mTextureKind(TextureKindPlain)
{
}

MaterialList::MaterialList(const MaterialList& other)
   : ResourceInstance(), mMaterials(other.mMaterials), mClampToEdge(other.mClampToEdge),
     mTextureKind(other.mTextureKind)
{
   mMaterialNames.reserve(other.size());
   // Each list frees its own names, so the strings are duplicated; sharing the pointers would free
   // them twice.
   for (char* name : other.mMaterialNames)
      mMaterialNames.push_back(copyName(name));
}

MaterialList::~MaterialList()
{
   MaterialList::free();
}

U32 MaterialList::push_back(const char* name)
{
   // Names and textures grow together, so one index serves both; size() counts the names alone.
   mMaterialNames.push_back(copyName(name));
   mMaterials.emplace_back();
   return mMaterialNames.size() - 1;
}

void MaterialList::loadMaterial(U32 index, const char* pathPrefix)
{
   if (index >= size())
      return;
   const char* name = mMaterialNames[index];
   TextureHandle& handle = mMaterials[index];
   if (!name || !*name || handle.getBitmap())
      return;
   if (!pathPrefix)
   {
      handle.setFile(name, mTextureKind, mClampToEdge);
      return;
   }
   char path[MaxTexturePath];
   strFormat(path, sizeof(path), "%s/%s", pathPrefix, name);
   handle.setFile(path, mTextureKind, mClampToEdge);
}

bool MaterialList::load(const char* pathPrefix)
{
   bool allLoaded = true;
   for (U32 i = 0; i < size(); i++)
   {
      loadMaterial(i, pathPrefix);
      // Fetched after loadMaterial, which is virtual: if an override calls dropName, the name is
      // null here and the material does not count as failed.
      const char* name = mMaterialNames[i];
      if (name && *name && mMaterials[i].isNull())
         allLoaded = false;
   }
   return allLoaded;
}

void MaterialList::free()
{
   for (char* name : mMaterialNames)
      Memory::free(name);
   mMaterialNames.clear();
   mMaterials.clear();
}

void MaterialList::dropName(U32 index)
{
   Memory::free(mMaterialNames[index]);
   // The slot stays, set to null, so later indices still match their textures and free() does not
   // release the old string again.
   mMaterialNames[index] = nullptr;
}

void MaterialList::pushBaseName(const char* name)
{
   push_back(baseName(name));
}

bool MaterialList::read(Stream& stream)
{
   free();
   U8 firstByte = 0;
   // A stream that ends before its first byte gives an empty list and counts as success; any other
   // failure does not.
   if (!stream.read(&firstByte))
      return stream.getStatus() == Stream::EOS;
   if (firstByte == BinaryFormTag)
      return readBinary(stream);
   return readText(stream, char(firstByte));
}

bool MaterialList::readBinary(Stream& stream)
{
   U32 count = 0;
   if (!stream.read(&count))
   {
      Con::errorf("MaterialList::read: the stream ends before the material count");
      return false;
   }
   // Every name takes its length byte and at least one character.
   if (stream.hasCapability(Stream::StreamPosition))
   {
      U32 left = stream.getBytesLeft();
      // Two bytes is the least a name can take: with 9 bytes left, 4 materials pass and 5 are
      // refused. Halving the bytes left, rather than doubling the count, cannot overflow.
      if (count > left / 2)
      {
         Con::errorf("MaterialList::read: %u materials cannot fit in the %u bytes left", count, left);
         return false;
      }
   }
   for (U32 i = 0; i < count; i++)
   {
      char name[Stream::MaxStringLength + 1];
      stream.readString(name);
      if (stream.getStatus() != Stream::Ok)
      {
         Con::errorf("MaterialList::read: material %u of %u is cut short by the end of the stream", i,
                     count);
         // The names appended before the failure stay in the list.
         return false;
      }
      if (!name[0])
      {
         Con::errorf("MaterialList::read: material %u of %u has an empty name", i, count);
         return false;
      }
      pushBaseName(name);
   }
   return true;
}

bool MaterialList::readText(Stream& stream, char firstByte)
{
   // The byte that told the forms apart is the first character of the first line (a line
   // feed there makes the first line empty; a carriage return is dropped as in any line).
   if (firstByte != '\n')
   {
      char line[MaxTextLine];
      line[0] = firstByte;
      // For a carriage return the rest of the line is read over it. Otherwise reading starts at 1,
      // behind the character already stored, and the room shrinks by that byte.
      U32 start = firstByte == '\r' ? 0 : 1;
      stream.readLine(line + start, sizeof(line) - start);
      // The first empty line ends the list, and text after it is not read.
      while (line[0])
      {
         pushBaseName(line);
         stream.readLine(line, sizeof(line));
      }
   }
   return stream.getStatus() == Stream::Ok || stream.getStatus() == Stream::EOS;
}
