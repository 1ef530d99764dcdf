// Chunk files: a tree of chunk objects stored as the "HCHK" version-2 file, a resource with
// the extension ".chunk". Loading builds the tree as registered objects under the root group;
// saving writes a tree from its root chunk.
//
// File: the magic "HCHK", the 32-bit version 2, then the root chunk and its descendants depth
// first, each a record of: one byte header length L; L bytes of bit-stream header (version,
// data size, type code string of at most 4 characters, child count, 32 raw bits of CRC-32 of
// the data); then the data bytes.
#pragma once

#include "sim/simObject.h"
#include "core/resManager.h"
#include "sim/fileObjects/simChunk.h"

class BitStream;
class Stream;

class ChunkFile : public ResourceInstance
{
public:
   static constexpr U32 Magic = 0x4B484348; // "HCHK"
   static constexpr U32 FileVersion = 2;
   // Deepest nesting of chunks a file may hold.
   static constexpr U32 MaxDepth = 64;

   // Releases the reference to the root only: the chunks stay registered.
   ~ChunkFile() override = default;

   // Maps every chunk class by its type code and registers the ".chunk" resource type.
   static void initChunkMappings();

   // Reads a whole file; false, with a console error, for anything damaged (the chunks read
   // so far are deleted again).
   bool load(Stream& stream);
   // Writes the tree under the root through the writable-path test.
   bool save(const char* path);
   // Writes the whole file (header and tree) to the stream.
   bool write(Stream& stream);

   SimChunk* getRoot() const { return mRoot; }
   void setRoot(SimChunk* root) { mRoot = root; }

   // The compressed count of the header: values below 2^31.
   static void writeCount(BitStream& stream, U32 value);
   static U32 readCount(BitStream& stream);

private:
   SimObjectPtr<SimChunk> mRoot;
};

// The resource creator of ".chunk" files.
ResourceInstance* constructChunkFile(Stream& stream);
