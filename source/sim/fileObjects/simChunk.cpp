// Chunk objects and the type-code mapping.
#include "sim/fileObjects/simChunk.h"

#include "core/bitStream.h"
#include "core/memory.h"
#include "platform/log.h"
#include "platform/platformString.h"

// Turns type codes into chunk objects and moves each chunk's own data through a bit stream.
// Classes enter one shared list through addChunkMapping; createChunkFromFourCC searches that list
// and returns a new chunk, whose readChunk then takes the stored data. A code with no usable
// mapping gives an UnknownChunk, which holds the raw bytes for writeChunk to put back. What
// writeChunk emits has to match the version getChunkVersion reports, since readChunk picks its
// layout by version.
IMPLEMENT_CONSOLE_CLASS(SimChunk);
IMPLEMENT_CONSOLE_CLASS(TextChunk);
IMPLEMENT_CONSOLE_CLASS(UnknownChunk);

namespace
{
struct ChunkMapping
{
   U32 fourCC;
   AbstractClassRep* classRep;
};

Vector<ChunkMapping>& chunkMappings()
{
   // Being local to the function, the list is built on first use, so a mapping can be added during
   // static initialisation whatever the order of the source files.
   static Vector<ChunkMapping> mappings;
   return mappings;
}
} // namespace

// ---- SimChunk --------------------------------------------------------------------------------

void SimChunk::readChunk(BitStream&, U32, U32, U32, U32)
{
}

void SimChunk::writeChunk(BitStream&)
{
}

StringTableEntry SimChunk::getFourCCString() const
{
   return fourCCString(getChunkFourCC());
}

StringTableEntry SimChunk::fourCCString(U32 fourCC)
{
   // The low byte comes first: 0x54584554 splits into 54 45 58 54, which reads "TEXT". The array
   // has no terminator, hence the explicit length of 4.
   char text[4] = {char(fourCC & 0xFF), char((fourCC >> 8) & 0xFF), char((fourCC >> 16) & 0xFF),
                   char((fourCC >> 24) & 0xFF)};
   return StringTable::insertn(text, 4, true);
}

U32 SimChunk::makeFourCC(const char* text)
{
   U32 fourCC = 0;
   // "TEXT" gives 0x54584554 and "AB" gives 0x4241; null gives 0. The U8 cast keeps a character
   // above 127 from sign-extending into the higher bytes.
   for (U32 i = 0; i < 4 && text && text[i]; i++)
      fourCC |= U32(U8(text[i])) << (8 * i);
   return fourCC;
}

void SimChunk::addChunkMapping(U32 fourCC, AbstractClassRep* classRep)
{
   chunkMappings().push_back({fourCC, classRep});
}

void SimChunk::clearChunkMappings()
{
   chunkMappings().clear();
}

SimChunk* SimChunk::createChunkFromFourCC(U32 fourCC)
{
   for (const ChunkMapping& mapping : chunkMappings())
   {
      if (mapping.fourCC != fourCC)
         continue;
      // The first mapping that yields a SimChunk wins. An object of another class is deleted and
      // the search goes on to later entries with the same code.
      ConsoleObject* object = mapping.classRep->create();
      if (SimChunk* chunk = dynamic_cast<SimChunk*>(object))
         return chunk;
      delete object;
   }

   Log::warnf("SimChunk::createChunkFromFourCC - encountered unknown fourCC '%c%c%c%c'", char(fourCC >> 24),
              char(fourCC >> 16), char(fourCC >> 8), char(fourCC));
   return new UnknownChunk;
}

// ---- TextChunk -------------------------------------------------------------------------------

TextChunk::TextChunk() : mText(StringTable::insert(""))
{
}

void TextChunk::declareFields()
{
   Parent::declareFields();
   // Text keeps its letter case exactly as it was given.
   addField("textData", TypeCaseString, FieldOffset(mText, TextChunk));
}

void TextChunk::setText(const char* text)
{
   mText = StringTable::insert(text ? text : "", true);
}

void TextChunk::readChunk(BitStream& stream, U32 dataSize, U32 version, U32, U32)
{
   if (version == 1)
   {
      mText = stream.readSTString(true);
      return;
   }
   if (version != 2)
      return;

   U32 length = 0;
   // The text takes two 32-bit lengths and its characters: a length the data cannot hold is
   // damage, refused before anything is allocated for it.
   if (!stream.read(&length) || dataSize < 8 || length > dataSize - 8)
   {
      Log::errorf("TextChunk::readChunk - text chunk %u holds a damaged text.", getId());
      return;
   }
   // The extra byte leaves room for a terminator. This buffer is temporary: setText interns a
   // copy, so it can be freed on both paths, and after an I/O error the previous text stays.
   char* text = static_cast<char*>(Memory::alloc(length + 1));
   stream.readLongString(length, text);
   if (stream.getStatus() == Stream::IOError)
      Log::errorf("TextChunk::readChunk - text chunk %u holds a damaged text.", getId());
   else
      setText(text);
   Memory::free(text);
}

void TextChunk::writeChunk(BitStream& stream)
{
   U32 length = strLength(mText);
   stream.write(length);
   stream.writeLongString(length, mText);
}

// ---- UnknownChunk ----------------------------------------------------------------------------

U32 UnknownChunk::getChunkFourCC() const
{
   // Until readChunk has run, the chunk reports the inherited code, "SCHK", and not a stored 0.
   return mRead ? mStoredFourCC : Parent::getChunkFourCC();
}

U32 UnknownChunk::getChunkVersion() const
{
   return mRead ? mStoredVersion : Parent::getChunkVersion();
}

StringTableEntry UnknownChunk::getFourCCString() const
{
   return fourCCString(getChunkFourCC());
}

StringTableEntry UnknownChunk::getStoredFourCCString() const
{
   return mStoredFourCC ? fourCCString(mStoredFourCC) : StringTable::insert("");
}

void UnknownChunk::readChunk(BitStream& stream, U32 dataSize, U32 version, U32, U32 fourCC)
{
   mRead = true;
   mStoredFourCC = fourCC;
   mStoredVersion = version;
   mData.setSize(dataSize);
   // An empty chunk skips the read. After a failed read the code and version stay but the data is
   // emptied, so writeChunk then writes nothing.
   if (dataSize && !stream.read(dataSize, mData.address()))
   {
      Log::errorf("UnknownChunk::readChunk - chunk %u holds less data than it declares.", getId());
      mData.clear();
   }
}

void UnknownChunk::writeChunk(BitStream& stream)
{
   if (!mData.empty())
      stream.write(mData.size(), mData.address());
}
