// Chunk objects: SimChunk, a group that carries a four-character type code, a version and
// data of its own besides its child chunks; TextChunk, a chunk of text; UnknownChunk, which
// keeps the raw data of chunks whose kind this program does not know; and the mapping from
// type codes to the classes that read them.
#pragma once

#include "sim/simSet.h"
#include "core/vector.h"

class BitStream;

class SimChunk : public SimGroup
{
public:
   DECLARE_CONSOLE_CLASS(SimChunk, SimGroup);

   // The characters S, C, H, K, the first in the low byte.
   static constexpr U32 FourCC = 0x4B484353;

   // ---- Virtual operations added to SimGroup's --------------------------------------------
   // The type code: the four characters as bytes, the first in the low byte.
   virtual U32 getChunkFourCC() const { return FourCC; }
   // The highest data version this kind reads.
   virtual U32 getChunkVersion() const { return 1; }
   // Reads the chunk's own data (dataSize bytes, written in the stored version).
   virtual void readChunk(BitStream& stream, U32 dataSize, U32 version, U32 crc, U32 fourCC);
   // Writes the chunk's own data in the version getChunkVersion names.
   virtual void writeChunk(BitStream& stream);
   // The type code as an interned four-character text, first byte first.
   virtual StringTableEntry getFourCCString() const;

   // A new chunk of the class mapped to the type code, or, with a warning, an UnknownChunk.
   static SimChunk* createChunkFromFourCC(U32 fourCC);
   // The type code of a four-character text (missing characters count as 0).
   static U32 makeFourCC(const char* text);
   static StringTableEntry fourCCString(U32 fourCC);

   // The mapping list: filled at start-up by ChunkFile::initChunkMappings.
   static void addChunkMapping(U32 fourCC, AbstractClassRep* classRep);
   static void clearChunkMappings();
};

class TextChunk : public SimChunk
{
public:
   DECLARE_CONSOLE_CLASS(TextChunk, SimChunk);

   // The characters T, E, X, T, the first in the low byte.
   static constexpr U32 FourCC = 0x54584554;

   TextChunk();
   [[gnu::cold]] static void declareFields();

   U32 getChunkFourCC() const override { return FourCC; }
   U32 getChunkVersion() const override { return 2; }
   // Version 1: one bit-stream string. Version 2: a 32-bit length n, then a long string of at
   // most n characters. Other versions leave the text as it is.
   void readChunk(BitStream& stream, U32 dataSize, U32 version, U32 crc, U32 fourCC) override;
   void writeChunk(BitStream& stream) override;

   StringTableEntry getText() const { return mText; }
   void setText(const char* text);

private:
   StringTableEntry mText;
};

// Stands in for a chunk whose kind is not mapped or whose version is too new. It keeps the
// data bytes, and the type code and version they were read with, so that saving it writes
// the chunk back as it was read.
class UnknownChunk : public SimChunk
{
public:
   DECLARE_CONSOLE_CLASS(UnknownChunk, SimChunk);

   U32 getChunkFourCC() const override;
   U32 getChunkVersion() const override;
   void readChunk(BitStream& stream, U32 dataSize, U32 version, U32 crc, U32 fourCC) override;
   void writeChunk(BitStream& stream) override;
   StringTableEntry getFourCCString() const override;

   // What the chunk was read with: 0 or empty as constructed.
   virtual U32 getStoredFourCC() const { return mStoredFourCC; }
   virtual StringTableEntry getStoredFourCCString() const;
   virtual U32 getStoredVersion() const { return mStoredVersion; }

   const Vector<U8>& getData() const { return mData; }

private:
   bool mRead = false;
   U32 mStoredFourCC = 0;
   U32 mStoredVersion = 0;
   Vector<U8> mData;
};
