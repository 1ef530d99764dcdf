// Reading and writing chunk files, the chunk mapping at start-up, and the script functions.
#include "sim/fileObjects/chunkFile.h"

#include "console/consoleConstructor.h"
#include "sim/simBase.h"
#include "core/bitStream.h"
#include "core/crc.h"
#include "core/replacementFile.h"
#include "sim/fileObjects/simChunk.h"

namespace
{
// A record stores its header length in one byte, so 255 is the largest value it can hold. The
// reader's buffer has this size and therefore fits whatever length the file gives.
constexpr U32 MaxHeaderLength = 255;
// 2^31 - 1, the largest data size that survives the reader's cast to S32 when it wraps the data in
// a bit stream.
constexpr U32 LargestCount = 0x7FFFFFFF;

// Rebuilds a chunk tree in one forward pass over the stream. Each successful readChunk call
// consumes one record and all its descendants, leaving the stream at the next sibling.
class ChunkReader
{
public:
   explicit ChunkReader(Stream& stream) : mStream(stream) {}

   // One chunk record and, recursively, its children; none when anything is damaged.
   SimChunk* readChunk(U32 depth)
   {
      // The root is read at depth 0, so depths 0 to 63 pass and 64 is refused. The test comes
      // before any read and bounds the recursion, which puts a header buffer and a text buffer on
      // the stack at each level.
      if (depth >= ChunkFile::MaxDepth)
      {
         Con::errorf("ChunkFile::loadInner - chunks nest deeper than %u levels.", ChunkFile::MaxDepth);
         return nullptr;
      }

      U8 headerLength = 0;
      U8 header[MaxHeaderLength];
      if (!mStream.read(&headerLength) || !mStream.read(headerLength, header))
      {
         Con::errorf("ChunkFile::loadInner - the file ends inside a chunk header.");
         return nullptr;
      }
      // The fields must be read in the order ChunkWriter::writeChunk puts them. Validity is tested
      // once after the last field, so no value may be used before that test.
      BitStream headerStream(header, headerLength);
      U32 version = ChunkFile::readCount(headerStream);
      U32 dataSize = ChunkFile::readCount(headerStream);
      char fourCCText[256];
      headerStream.readString(fourCCText);
      U32 childCount = ChunkFile::readCount(headerStream);
      U32 crc = U32(headerStream.readInt(32));
      if (!headerStream.isValid())
      {
         Con::errorf("ChunkFile::loadInner - a chunk header is damaged.");
         return nullptr;
      }
      U32 fourCC = SimChunk::makeFourCC(fourCCText);

      // Tested before the buffer is sized, so a wrong size in the header cannot cause an
      // allocation larger than what is left of the file.
      if (dataSize > mStream.getBytesLeft())
      {
         Con::errorf("ChunkFile::loadInner - the data of a '%s' chunk (%u bytes) runs past the end of the file.",
                     SimChunk::fourCCString(fourCC), dataSize);
         return nullptr;
      }
      Vector<U8> data;
      data.setSize(dataSize);
      if (dataSize && !mStream.read(dataSize, data.address()))
      {
         Con::errorf("ChunkFile::loadInner - the file ends inside the data of a '%s' chunk.",
                     SimChunk::fourCCString(fourCC));
         return nullptr;
      }
      // The sum covers this chunk's data bytes, not its header or its children, which carry sums
      // of their own. It is compared before a chunk object exists, so no chunk class parses data
      // that fails it. A chunk without data is compared too.
      if (calculateCRC(data.address(), dataSize, InitialCRC) != crc)
      {
         Con::errorf("ChunkFile::loadInner - the data of a '%s' chunk fails its CRC check.",
                     SimChunk::fourCCString(fourCC));
         return nullptr;
      }
      // Every child takes at least its header length byte.
      if (childCount > mStream.getBytesLeft())
      {
         Con::errorf("ChunkFile::loadInner - a '%s' chunk declares %u children; the file cannot hold them.",
                     SimChunk::fourCCString(fourCC), childCount);
         return nullptr;
      }

      SimChunk* chunk = createChunk(fourCC, version);
      BitStream dataStream(data.address(), S32(dataSize));
      // This is the chunk's own parser, not a recursion. It runs before the chunk is registered
      // and before any child is read, so it cannot count on either. The version is the file's,
      // which may be lower than the one the class writes.
      chunk->readChunk(dataStream, dataSize, version, crc, fourCC);
      if (!chunk->registerObject())
      {
         Con::errorf("ChunkFile::loadInner - a '%s' chunk could not be registered.", SimChunk::fourCCString(fourCC));
         // Registration failed, so a plain delete is used here; once registered, the chunk has to
         // go through deleteObject as below.
         delete chunk;
         return nullptr;
      }
      // Child records follow directly after the parent's data, so they are read in file order and
      // added in that same order.
      for (U32 i = 0; i < childCount; i++)
      {
         SimChunk* child = readChunk(depth + 1);
         if (!child)
         {
            // Each level deletes its own chunk and hands the null upwards, so damage deep in the
            // tree unwinds all the way to ChunkFile::load.
            chunk->deleteObject();
            return nullptr;
         }
         chunk->addObject(child);
      }
      return chunk;
   }

private:
   // Picks the class for a record and falls back to UnknownChunk when the file's version is newer
   // than the class supports. With a class at version 2, a version 1 or 2 record keeps the class,
   // while a version 3 record gives a warning and an UnknownChunk.
   static SimChunk* createChunk(U32 fourCC, U32 version)
   {
      SimChunk* chunk = SimChunk::createChunkFromFourCC(fourCC);
      // UnknownChunk is exempt from the version comparison and takes a record of any version.
      if (dynamic_cast<UnknownChunk*>(chunk) || chunk->getChunkVersion() >= version)
         return chunk;
      Con::warnf("ChunkFile::loadInner - found a '%s' chunk with version %d; highest supported version is %d. "
                 "Treating as unknown chunk...",
                 SimChunk::fourCCString(fourCC), version, chunk->getChunkVersion());
      delete chunk;
      return new UnknownChunk;
   }

   Stream& mStream;
};

// Writes a tree depth first, parent record before child records. Data and header are built in
// memory first because the header needs the data's size and CRC, and the length byte in front of
// the header needs the header's size.
class ChunkWriter
{
public:
   explicit ChunkWriter(Stream& stream) : mStream(stream) {}

   bool writeChunk(SimChunk* chunk)
   {
      // Rewinding lets one buffer serve all chunks; the position after writing is then the size of
      // this chunk's data alone.
      mData.setPosition(0);
      chunk->writeChunk(mData);
      U32 dataSize = mData.getPosition();

      // Only chunk children have records, so only they are counted.
      U32 childCount = 0;
      // Other children are reported and left out, but the save goes on. The count must use the
      // same test as the writing loop below: if they differed, the reader would take a sibling for
      // a child or the reverse.
      for (SimObject* child : *chunk)
         if (dynamic_cast<SimChunk*>(child))
            childCount++;
         else
            Con::errorf("ChunkFile::saveInner - got unexpected class '%s' as child of object %d!",
                        child->getClassName(), chunk->getId());

      if (dataSize > LargestCount)
      {
         Con::errorf("ChunkFile::saveInner - chunk %u holds more data than a chunk file can.", chunk->getId());
         return false;
      }
      U32 crc = calculateCRC(mData.getBuffer(), dataSize, InitialCRC);
      mHeader.setPosition(0);
      ChunkFile::writeCount(mHeader, chunk->getChunkVersion());
      ChunkFile::writeCount(mHeader, dataSize);
      mHeader.writeString(chunk->getFourCCString(), 4);
      ChunkFile::writeCount(mHeader, childCount);
      mHeader.writeInt(S32(crc), 32);
      U32 headerLength = mHeader.getPosition();
      // Checked before the cast to U8 below, which would turn a length of 256 into 0.
      if (headerLength > MaxHeaderLength)
      {
         Con::errorf("ChunkFile::saveInner - the header of chunk %u does not fit in a chunk record.", chunk->getId());
         return false;
      }

      // A failed write can leave part of a record in the stream. Nothing is undone here; save()
      // copes by not committing its replacement file.
      if (!mStream.write(U8(headerLength)) || !mStream.write(headerLength, mHeader.getBuffer()) ||
          (dataSize && !mStream.write(dataSize, mData.getBuffer())))
         return false;

      // The record is in the file, so the children may reuse both streams.
      for (SimObject* child : *chunk)
         if (SimChunk* childChunk = dynamic_cast<SimChunk*>(child))
            if (!writeChunk(childChunk))
               return false;
      return true;
   }

private:
   Stream& mStream;
   InfiniteBitStream mData;
   InfiniteBitStream mHeader;
};
} // namespace

// ---- Compressed counts -----------------------------------------------------------------------

void ChunkFile::writeCount(BitStream& stream, U32 value)
{
   // A run of flags picks the smallest range that fits, and the value follows in that range. Zero
   // is a single true flag. 5 gives false, true, then a value in 0 to 15; 300 gives false, false,
   // false, true, then a value in 0 to 65535. Five false flags announce the full 32-bit range.
   if (stream.writeFlag(value == 0))
      return;
   if (stream.writeFlag(value < 16))
      stream.writeUnsignedInRange(value, 0, 15);
   else if (stream.writeFlag(value < 256))
      stream.writeUnsignedInRange(value, 0, 255);
   else if (stream.writeFlag(value < 65536))
      stream.writeUnsignedInRange(value, 0, 65535);
   else if (stream.writeFlag(value < 0x1000000))
      stream.writeUnsignedInRange(value, 0, 0xFFFFFF);
   else
      stream.writeUnsignedInRange(value, 0, 0xFFFFFFFF);
}

// Mirrors writeCount flag by flag. The ranges and their order are part of the file format, so a
// change on one side alone makes existing files unreadable. The result means nothing if the stream
// ran out, which the caller has to test.
U32 ChunkFile::readCount(BitStream& stream)
{
   if (stream.readFlag())
      return 0;
   if (stream.readFlag())
      return stream.readUnsignedInRange(0, 15);
   if (stream.readFlag())
      return stream.readUnsignedInRange(0, 255);
   if (stream.readFlag())
      return stream.readUnsignedInRange(0, 65535);
   if (stream.readFlag())
      return stream.readUnsignedInRange(0, 0xFFFFFF);
   return stream.readUnsignedInRange(0, 0xFFFFFFFF);
}

// ---- Loading and saving ----------------------------------------------------------------------

bool ChunkFile::load(Stream& stream)
{
   U32 magic = 0;
   U32 version = 0;
   // The magic is judged before the version, so a file of another kind is reported as such and not
   // as a wrong version.
   if (!stream.read(&magic) || !stream.read(&version) || magic != Magic)
   {
      Con::errorf("ChunkFile::load - unexpected header value!");
      return false;
   }
   // Together with the next test this accepts exactly FileVersion; there is no conversion of older
   // files.
   if (version < FileVersion)
   {
      Con::errorf("ChunkFile::load - encountered file header version from the past!");
      return false;
   }
   if (version > FileVersion)
   {
      Con::errorf("ChunkFile::load - encountered file header version from the future!");
      return false;
   }

   SimChunk* root = ChunkReader(stream).readChunk(0);
   if (!root)
      return false;
   // Set only once the whole tree has been read, so a failed load leaves the previous root in
   // place.
   mRoot = root;
   if (SimGroup* rootGroup = Sim::getRootGroup())
      rootGroup->addObject(root);
   return true;
}

bool ChunkFile::save(const char* path)
{
   // Through a replacement file: a failed write leaves the old file as it was.
   ReplacementFile file;
   // The tests run from left to right and create() comes last, so without a root or a writable
   // path no replacement file is started.
   if (!mRoot || !gResourceManager || !gResourceManager->isWritablePath(path) ||
       !file.create(path, "ChunkFile::save"))
   {
      Con::errorf("ChunkFile::save - cannot open '%s' for write.", path ? path : "");
      return false;
   }
   if (!write(file.getStream()))
   {
      Con::errorf("ChunkFile::save - writing '%s' failed.", path);
      return false;
   }
   // The new content takes the old file's place only here; both error returns above leave without
   // committing.
   return file.commit();
}

bool ChunkFile::write(Stream& stream)
{
   // The chain stops at the first failure, and without a root it returns false before writing a
   // byte.
   return mRoot && stream.write(U32(Magic)) && stream.write(U32(FileVersion)) && ChunkWriter(stream).writeChunk(mRoot);
}

// Called by the resource manager for ".chunk" files. On success the caller receives the new
// object; on failure the half-used object is deleted and null reports the error.
ResourceInstance* constructChunkFile(Stream& stream)
{
   ChunkFile* file = new ChunkFile;
   if (file->load(stream))
      return file;
   delete file;
   return nullptr;
}

void ChunkFile::initChunkMappings()
{
   Con::RoutineOutput routine;
   Con::printf("Initializing chunk mappings...");
   // Starting from an empty table lets this run again without keeping earlier mappings.
   SimChunk::clearChunkMappings();
   AbstractClassRep* chunkRep = SimChunk::getStaticClassRep();
   AbstractClassRep* unknownRep = UnknownChunk::getStaticClassRep();
   for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->getNextClass())
   {
      // Only chunk classes are made to ask their type code; UnknownChunk stands in for
      // unmapped codes and maps none itself.
      if (!rep->isClass(chunkRep) || rep == unknownRep)
         continue;
      // The type code is asked of an instance, so one is created for each class. It is never
      // registered, which is why a plain delete is enough once the code is mapped.
      SimChunk* chunk = dynamic_cast<SimChunk*>(rep->create());
      if (!chunk)
         continue;
      Con::printf("   o '%s' maps to %s", chunk->getFourCCString(), rep->getClassName());
      SimChunk::addChunkMapping(chunk->getChunkFourCC(), rep);
      delete chunk;
   }
   // From here on, loading a ".chunk" file through the resource manager ends in
   // constructChunkFile.
   if (gResourceManager)
      gResourceManager->registerExtension(".chunk", constructChunkFile);
}

// ---- Script functions ------------------------------------------------------------------------

ConsoleFunction(loadChunkFile, S32, 2, 2, "(Filename file)Read a chunk hierarchy from a file.")
{
   ResourceObject* entry = gResourceManager ? gResourceManager->load(argv[1]) : nullptr;
   ChunkFile* file = entry ? dynamic_cast<ChunkFile*>(entry->mInstance) : nullptr;
   // The resource manager can hand back a file object it already holds, whose root reference is
   // empty if script has deleted the tree since.
   if (file && !file->getRoot())
   {
      // The tree loaded before has been deleted: the file is read again.
      gResourceManager->unlock(entry);
      // The lock from load() is given back first; purging then drops the held object so that the
      // next load reads the file anew.
      gResourceManager->purge(entry);
      entry = gResourceManager->load(argv[1]);
      file = entry ? dynamic_cast<ChunkFile*>(entry->mInstance) : nullptr;
   }
   // The id is taken while the entry is still locked, since the file object may go away after the
   // unlock. The chunks themselves stay registered. An id of 0 tells script that loading failed.
   S32 rootId = file && file->getRoot() ? S32(file->getRoot()->getId()) : 0;
   if (entry)
      gResourceManager->unlock(entry);
   if (!rootId)
      Con::errorf("loadChunkFile - failed to open '%s'", argv[1]);
   return rootId;
}

ConsoleFunction(saveChunkFile, bool, 3, 3, "(SimChunk chunk, Filename file)Write a chunk hierarchy to a file.")
{
   SimChunk* chunk;
   // Fails both when no object has this name or id and when the object found is not a SimChunk.
   if (!Sim::findObject(argv[1], chunk))
   {
      Con::errorf("writeChunkFile - Unable to locate root chunk '%s'", argv[1]);
      return false;
   }
   // The temporary file object merely refers to the chunk; its destruction leaves the tree alive.
   ChunkFile file;
   file.setRoot(chunk);
   if (!file.save(argv[2]))
   {
      Con::errorf("writeChunkFile - Failed to save '%s' to '%s'", argv[1], argv[2]);
      return false;
   }
   return true;
}
