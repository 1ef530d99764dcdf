// Fuzzes the chunk-file loader over a file made of the input. A file is either refused or
// loaded into a tree that saves back and loads again to the same bytes; nothing it loads may
// stay registered once its tree is deleted.
#include <cstdint>
#include <cstring>

#include "sim/simBase.h"
#include "sim/simSet.h"
#include "core/bitStream.h"
#include "sim/fileObjects/chunkFile.h"
#include "core/memStream.h"
#include "sim/fileObjects/simChunk.h"

#include "fuzzSupport.h"

using FuzzSupport::check;

namespace
{
// The console, the object dictionaries and the chunk mappings, made once.
void start()
{
   FuzzSupport::startConsole();
   static const bool started = (Sim::initDictionaries(), ChunkFile::initChunkMappings(), true);
   (void)started;
}

SimChunk* load(const void* data, size_t size)
{
   MemStream stream(U32(size), const_cast<void*>(data), true, false);
   ChunkFile file;
   return file.load(stream) ? file.getRoot() : nullptr;
}

// The whole file of a tree, written to memory.
void writeFile(InfiniteBitStream& stream, SimChunk* root)
{
   ChunkFile file;
   file.setRoot(root);
   check(file.write(stream));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   start();
   SimObjectId firstId = Sim::getNextObjectId();
   SimChunk* root = load(data, size);
   if (root)
   {
      InfiniteBitStream again;
      writeFile(again, root);
      SimChunk* reloaded = load(again.getBuffer(), again.getPosition());
      check(reloaded != nullptr);
      InfiniteBitStream third;
      writeFile(third, reloaded);
      check(third.getPosition() == again.getPosition() &&
            std::memcmp(third.getBuffer(), again.getBuffer(), again.getPosition()) == 0);
      reloaded->deleteObject();
      root->deleteObject();
   }
   for (SimObjectId id = firstId; id < Sim::getNextObjectId(); id++)
      check(Sim::findObject(id) == nullptr);
   return 0;
}
