// Tests of chunk files: compressed counts, text chunk data, trees saved and loaded through the
// script functions, unknown and too-new chunks kept as they were, the version and magic
// checks, and damaged files refused without leftovers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "console/console.h"
#include "sim/simBase.h"
#include "core/bitStream.h"
#include "sim/fileObjects/chunkFile.h"
#include "core/crc.h"
#include "core/memStream.h"
#include "sim/fileObjects/fileAccessTestSupport.h"
#include "sim/fileObjects/simChunk.h"

using ResourceTest::Capture;

namespace
{
// A chunk kind no class map knows: type code "ABCD", version 3, a few data bytes.
class ForeignChunk : public SimChunk
{
public:
   U32 getChunkFourCC() const override { return makeFourCC("ABCD"); }
   U32 getChunkVersion() const override { return 3; }
   void writeChunk(BitStream& stream) override { stream.write(U32(0xA1B2C3D4)); }
};

// A text chunk written in a version newer than this program reads.
class FutureTextChunk : public TextChunk
{
public:
   U32 getChunkVersion() const override { return 3; }
};

// The version goes in as four raw bytes in the machine's own byte order, right behind the four
// magic characters. Exactly four characters are taken from magic, so a shorter magic needs a plain
// string instead, as the "HCH" case does.
std::string fileHeader(U32 version, const char* magic = "HCHK")
{
   std::string bytes(magic, 4);
   bytes.append(reinterpret_cast<const char*>(&version), 4);
   return bytes;
}

// One chunk record written field by field, so that tests can declare anything.
std::string record(U32 version, const char* code, U32 children, const std::string& data, U32 size = U32_MAX,
                   U32 crc = 0, bool realCrc = true)
{
   // Layout of a record: one byte holding the header's length, the bit-packed header, then the
   // data. The header packs version, data size, type code, child count and a 32-bit CRC in that
   // order. Child records follow their parent's record directly, so a tree is just records joined
   // together.
   U8 header[256];
   BitStream stream(header, sizeof(header));
   ChunkFile::writeCount(stream, version);
   // U32_MAX stands for "use the real size" and so cannot itself be declared. Any other value goes
   // into the header as given while the data keeps its true length.
   ChunkFile::writeCount(stream, size == U32_MAX ? U32(data.size()) : size);
   stream.writeString(code, 4);
   ChunkFile::writeCount(stream, children);
   // The crc argument counts only when realCrc is false. Otherwise the checksum is worked out from
   // the data, which lets a test damage one field and still pass the CRC check.
   stream.writeInt(S32(realCrc ? calculateCRC(data.data(), U32(data.size())) : crc), 32);
   // The position is in whole bytes, so a header whose bits end inside a byte takes that whole
   // byte too, and the data after it starts on a byte boundary.
   std::string bytes(1, char(stream.getPosition()));
   bytes.append(reinterpret_cast<const char*>(header), stream.getPosition());
   return bytes + data;
}

std::string u32Bytes(U32 value)
{
   return std::string(reinterpret_cast<const char*>(&value), 4);
}

// Text data in the version 2 form: the length twice, then the characters with no terminator. "x"
// gives 4 + 4 + 1 = 9 bytes.
std::string textData(const std::string& text)
{
   return u32Bytes(U32(text.size())) + u32Bytes(U32(text.size())) + text;
}

// Builds chunk trees, saves them under the writable folder and loads them from memory or through
// the script function. Roots go into registered, which the base fixture deletes at the end of a
// test.
class ChunkFileTest : public FileAccessTest
{
protected:
   void SetUp() override
   {
      // The base comes first because it starts the console and the object model, which the chunk
      // mappings print to and draw their classes from.
      FileAccessTest::SetUp();
      ChunkFile::initChunkMappings();
   }

   // Registers a chunk and then hands it to its parent, or to the fixture when it has none. A
   // child is left out of registered because it belongs to its parent's tree and goes with it.
   template <class T>
   T* make(T* chunk, SimChunk* parent = nullptr)
   {
      EXPECT_TRUE(chunk->registerObject());
      if (parent)
         parent->addObject(chunk);
      else
         registered.emplace_back(chunk);
      return chunk;
   }

   // Children take the order of these calls, and that is the order the tests later index them in.
   TextChunk* text(const char* value, SimChunk* parent = nullptr)
   {
      TextChunk* chunk = new TextChunk;
      chunk->setText(value);
      return make(chunk, parent);
   }

   // Loads bytes as a chunk file; the root (kept for deletion) or none.
   SimChunk* loadBytes(const std::string& bytes)
   {
      // The stream reads the string's own memory and is opened for reading only, so the cast away
      // from const never leads to a write. The string has to outlive the stream.
      MemStream stream(U32(bytes.size()), const_cast<char*>(bytes.data()), true, false);
      ChunkFile file;
      // After a failed load there is no root to keep. Whatever was built before the failure is the
      // loader's to delete, which the damaged-file test checks.
      if (!file.load(stream))
         return nullptr;
      registered.emplace_back(file.getRoot());
      return file.getRoot();
   }

   // The file has to go under "out", the one folder the fixture makes writable. A failed save is
   // reported but does not stop the test, so the comparison that follows may fail as well.
   std::string saveBytes(SimChunk* root, const std::string& name)
   {
      ChunkFile file;
      file.setRoot(root);
      std::string path = folder / ("out/" + name);
      EXPECT_TRUE(file.save(path.c_str()));
      return TempFolder::readFile(path);
   }

   S32 loadScript(const std::string& path)
   {
      // The script function answers with the root's object id as text, and 0 means the load
      // failed. Nothing is registered for deletion in that case.
      S32 id = atoi(Con::executef(2, "loadChunkFile", path.c_str()));
      if (id)
         registered.emplace_back(Sim::findObject(SimObjectId(id)));
      return id;
   }

};
} // namespace

TEST_F(ChunkFileTest, CompressedCountsTakeTheirWidths)
{
   struct Case
   {
      U32 value;
      S32 bits;
   };
   // The values sit on both sides of each change of width: a number takes more bits once it no
   // longer fits 4, 8, 16 or 24 bits. So 15 takes 6 bits and 16 takes 11, while zero takes a
   // single bit.
   const Case cases[] = {{0, 1},        {1, 6},         {10, 6},          {15, 6},          {16, 11},
                         {255, 11},     {256, 20},      {300, 20},        {65535, 20},      {65536, 29},
                         {0xFFFFFF, 29}, {0x1000000, 36}, {0x7FFFFFFF, 36}};
   for (const Case& c : cases)
   {
      U8 buffer[16] = {};
      BitStream stream(buffer, sizeof(buffer));
      ChunkFile::writeCount(stream, c.value);
      // getCurPos counts bits, which is what the widths are given in. Going back to position 0
      // then lets the same buffer be read from its start.
      EXPECT_EQ(stream.getCurPos(), c.bits) << c.value;
      stream.setPosition(0);
      EXPECT_EQ(ChunkFile::readCount(stream), c.value);
      EXPECT_TRUE(stream.isValid());
   }
}

TEST_F(ChunkFileTest, TypeCodesAndMappings)
{
   EXPECT_EQ(SimChunk::makeFourCC("SCHK"), SimChunk::FourCC);
   EXPECT_EQ(SimChunk::makeFourCC("TEXT"), TextChunk::FourCC);
   // The first letter is the lowest byte: 0x53 is 'S', 0x43 'C', 0x48 'H' and 0x4B 'K', so the
   // number reads backwards in hexadecimal.
   EXPECT_STREQ(SimChunk::fourCCString(0x4B484353), "SCHK");

   Capture capture;
   // SetUp has already built the mappings once. They are built again here so that the capture sees
   // the printed lines, which also shows that a second run is allowed.
   ChunkFile::initChunkMappings();
   EXPECT_TRUE(capture.contains("Initializing chunk mappings..."));
   EXPECT_TRUE(capture.contains("   o 'SCHK' maps to SimChunk"));
   EXPECT_TRUE(capture.contains("   o 'TEXT' maps to TextChunk"));
   EXPECT_FALSE(capture.contains("UnknownChunk"));

   SimChunk* chunk = SimChunk::createChunkFromFourCC(TextChunk::FourCC);
   EXPECT_NE(dynamic_cast<TextChunk*>(chunk), nullptr);
   // The created chunk was never registered, so a plain delete is right here; deleteObject is for
   // registered objects.
   delete chunk;
   chunk = SimChunk::createChunkFromFourCC(SimChunk::makeFourCC("ABCD"));
   EXPECT_NE(dynamic_cast<UnknownChunk*>(chunk), nullptr);
   // This warning prints the code with its letters reversed, "ABCD" as 'DCBA', unlike the mapping
   // lines above, which print theirs in reading order.
   EXPECT_TRUE(capture.contains("SimChunk::createChunkFromFourCC - encountered unknown fourCC 'DCBA'"));
   delete chunk;
}

TEST_F(ChunkFileTest, TextChunkWritesTwoLengthsAndTheCharacters)
{
   TextChunk chunk;
   chunk.setText("hello");
   InfiniteBitStream stream;
   chunk.writeChunk(stream);
   // 4 + 4 + 5 bytes: two lengths of 5 and the letters of "hello".
   ASSERT_EQ(stream.getPosition(), 13u);
   EXPECT_EQ(std::string(reinterpret_cast<char*>(stream.getBuffer()), 13), textData("hello"));
}

TEST_F(ChunkFileTest, TreeRoundTripsThroughTheScriptFunctions)
{
   // The tree covers a plain chunk without data, a nested child two levels down and an empty text,
   // so that an empty record in the middle or at the end would show if it shifted what follows.
   TextChunk* root = text("Root Text");
   make(new SimChunk, root);
   TextChunk* middle = text("Hello World", root);
   text("deep", middle);
   text("", root);

   std::string path = folder / "out/tree.chunk";
   EXPECT_STREQ(Con::executef(3, "saveChunkFile", root->getIdString(), path.c_str()), "1");
   S32 id = loadScript(path);
   ASSERT_NE(id, 0);

   TextChunk* loaded = dynamic_cast<TextChunk*>(Sim::findObject(SimObjectId(id)));
   ASSERT_NE(loaded, nullptr);
   // The original is still alive, so a different pointer shows that the load built new objects
   // rather than finding the old ones.
   EXPECT_NE(loaded, root);
   EXPECT_EQ(loaded->getGroup(), Sim::getRootGroup());
   EXPECT_STREQ(loaded->getText(), "Root Text");
   ASSERT_EQ(loaded->size(), 3u);
   EXPECT_STREQ(loaded->at(0)->getClassName(), "SimChunk");
   TextChunk* loadedMiddle = dynamic_cast<TextChunk*>(loaded->at(1));
   ASSERT_NE(loadedMiddle, nullptr);
   EXPECT_STREQ(loadedMiddle->getText(), "Hello World");
   ASSERT_EQ(loadedMiddle->size(), 1u);
   EXPECT_STREQ(static_cast<TextChunk*>(loadedMiddle->at(0))->getText(), "deep");
   EXPECT_STREQ(static_cast<TextChunk*>(loaded->at(2))->getText(), "");

   // Saved again, the loaded tree gives the same bytes.
   EXPECT_EQ(saveBytes(loaded, "again.chunk"), TempFolder::readFile(path));
}

TEST_F(ChunkFileTest, TextKeepsItsLetterCase)
{
   // The lower-case spelling is put into the string table first. Text interned without regard to
   // case would then come back as "mixed case".
   StringTable::insert("mixed case");
   TextChunk* root = text("Mixed CASE");
   SimChunk* loaded = loadBytes(saveBytes(root, "case.chunk"));
   ASSERT_NE(loaded, nullptr);
   EXPECT_STREQ(static_cast<TextChunk*>(loaded)->getText(), "Mixed CASE");
}

TEST_F(ChunkFileTest, FileVersionAndMagicAreChecked)
{
   const std::string body = record(2, "TEXT", 0, textData("x"));
   struct Case
   {
      std::string bytes;
      const char* message;
   };
   // The body is the same valid record in the first three cases, so only the header can be the
   // cause. Versions on both sides of 2 are refused, and a file too short for the magic gets the
   // same message as a wrong one.
   const Case cases[] = {
      {fileHeader(3) + body, "ChunkFile::load - encountered file header version from the future!"},
      {fileHeader(1) + body, "ChunkFile::load - encountered file header version from the past!"},
      {fileHeader(2, "HCHX") + body, "ChunkFile::load - unexpected header value!"},
      {"HCH", "ChunkFile::load - unexpected header value!"},
   };
   for (const Case& c : cases)
   {
      Capture capture;
      EXPECT_EQ(loadBytes(c.bytes), nullptr);
      EXPECT_TRUE(capture.contains(c.message)) << capture.all();
   }
   EXPECT_NE(loadBytes(fileHeader(2) + body), nullptr);

   folder.writeFile("future.chunk", fileHeader(3) + body);
   // The file was written after SetUp added the folder, so the folder is added again for the
   // resource manager to find it. The load then fails on the version and not on a missing file.
   gResourceManager->addPath(folder.path().c_str());
   Capture capture;
   EXPECT_EQ(loadScript(folder / "future.chunk"), 0);
   EXPECT_TRUE(capture.contains("from the future!"));
   EXPECT_TRUE(capture.contains("loadChunkFile - failed to open '" + (folder / "future.chunk") + "'"));
}

TEST_F(ChunkFileTest, UnknownChunksLoadWithTheirChildrenAndSaveBackUnchanged)
{
   ForeignChunk* foreign = make(new ForeignChunk);
   text("child", foreign);
   std::string original = saveBytes(foreign, "foreign.chunk");

   Capture capture;
   SimChunk* loaded = loadBytes(original);
   ASSERT_NE(loaded, nullptr);
   EXPECT_TRUE(capture.contains("SimChunk::createChunkFromFourCC - encountered unknown fourCC 'DCBA'"));
   UnknownChunk* unknown = dynamic_cast<UnknownChunk*>(loaded);
   ASSERT_NE(unknown, nullptr);
   EXPECT_STREQ(unknown->getStoredFourCCString(), "ABCD");
   EXPECT_EQ(unknown->getStoredVersion(), 3u);
   // The four bytes are the single U32 that ForeignChunk writes, kept without being interpreted.
   EXPECT_EQ(unknown->getData().size(), 4u);
   ASSERT_EQ(loaded->size(), 1u);
   EXPECT_STREQ(static_cast<TextChunk*>(loaded->at(0))->getText(), "child");

   // Equal bytes mean that the stored type code, version and data were written back in place of
   // the UnknownChunk's own, with the child behind them.
   EXPECT_EQ(saveBytes(loaded, "foreignAgain.chunk"), original);

   UnknownChunk fresh;
   EXPECT_EQ(fresh.getStoredFourCC(), 0u);
   EXPECT_STREQ(fresh.getStoredFourCCString(), "");
   EXPECT_EQ(fresh.getStoredVersion(), 0u);
}

TEST_F(ChunkFileTest, TooNewVersionOfAKnownKindLoadsAsUnknown)
{
   // It keeps the "TEXT" code and the data layout of its base and differs in the version alone, so
   // the version is what makes the loader fall back to an unknown chunk.
   FutureTextChunk* future = make(new FutureTextChunk);
   future->setText("later");
   std::string original = saveBytes(future, "future.chunk");
   Capture capture;
   SimChunk* loaded = loadBytes(original);
   ASSERT_NE(loaded, nullptr);
   EXPECT_NE(dynamic_cast<UnknownChunk*>(loaded), nullptr);
   EXPECT_TRUE(capture.contains("ChunkFile::loadInner - found a 'TEXT' chunk with version 3; highest supported "
                                "version is 2. Treating as unknown chunk..."));
   EXPECT_EQ(saveBytes(loaded, "futureAgain.chunk"), original);
}

TEST_F(ChunkFileTest, VersionOneTextIsABitStreamString)
{
   U8 buffer[64];
   BitStream data(buffer, sizeof(buffer));
   data.writeString("Old Text");
   std::string bytes(reinterpret_cast<char*>(buffer), data.getPosition());
   // The two versions are separate: the file header still says 2 while the record says 1, and the
   // record's version picks how the text is read.
   SimChunk* loaded = loadBytes(fileHeader(2) + record(1, "TEXT", 0, bytes));
   ASSERT_NE(loaded, nullptr);
   EXPECT_STREQ(static_cast<TextChunk*>(loaded)->getText(), "Old Text");
}

TEST_F(ChunkFileTest, TextLengthBeyondItsDataIsRefused)
{
   // 6 is one more than the five characters present, the smallest overrun. 0xFFFFFFFF is the value
   // where adding one in 32 bits would wrap round to 0 and could slip past a size check.
   for (U32 declared : {U32(0xFFFFFFFF), U32(6)})
   {
      std::string data = u32Bytes(declared) + u32Bytes(5) + "hello";
      Capture capture;
      SimChunk* loaded = loadBytes(fileHeader(2) + record(2, "TEXT", 0, data));
      // The CRC matches the altered data, so the chunk itself is accepted. Only its text is given
      // up and left empty.
      ASSERT_NE(loaded, nullptr) << declared;
      EXPECT_STREQ(static_cast<TextChunk*>(loaded)->getText(), "");
      EXPECT_TRUE(capture.contains("holds a damaged text")) << declared;
   }
}

TEST_F(ChunkFileTest, DamagedFilesAreRefusedWithoutLeftovers)
{
   const std::string child = record(2, "TEXT", 0, textData("kid"));
   // The parent declares one child, so even a cut exactly between the two records is an incomplete
   // file. That is why each shorter prefix must fail.
   const std::string good = fileHeader(2) + record(2, "TEXT", 1, textData("parent")) + child;
   ASSERT_NE(loadBytes(good), nullptr);
   // The good tree goes before the counts are taken, or it would hide in them. The fixture's
   // pointer to it becomes null, so TearDown skips it.
   registered.back()->deleteObject();
   U32 before = Sim::getRootGroup()->size();
   SimObjectId nextId = Sim::getNextObjectId();

   // Every truncation fails.
   for (size_t length = 0; length < good.size(); length++)
      EXPECT_EQ(loadBytes(good.substr(0, length)), nullptr) << length;

   std::string deep = fileHeader(2);
   // Builds a chain of 65 complete records: levels 0 to 63 declare one child each and level 64
   // none. Nothing but the depth is wrong with it.
   for (U32 level = 0; level < ChunkFile::MaxDepth + 1; level++)
      deep += record(1, "SCHK", level < ChunkFile::MaxDepth ? 1 : 0, "");

   struct Case
   {
      std::string bytes;
      const char* message;
   };
   // Each case breaks one thing: a false CRC, a size past the end, an impossible child count, a
   // second child that is not there, a header of five 0xFF bytes, and the chain that is too deep.
   const Case cases[] = {
      {fileHeader(2) + record(2, "TEXT", 0, textData("x"), U32_MAX, 1234, false), "fails its CRC check"},
      {fileHeader(2) + record(2, "TEXT", 0, textData("x"), 0x7FFFFFFF), "runs past the end of the file"},
      {fileHeader(2) + record(2, "TEXT", 0x7FFFFFFF, textData("x")), "the file cannot hold them"},
      {fileHeader(2) + record(2, "TEXT", 2, textData("x")) + child, "the file ends inside a chunk header"},
      {fileHeader(2) + std::string("\x05\xFF\xFF\xFF\xFF\xFF", 6), "a chunk header is damaged"},
      {deep, "chunks nest deeper than 64 levels"},
   };
   for (const Case& c : cases)
   {
      Capture capture;
      EXPECT_EQ(loadBytes(c.bytes), nullptr) << c.message;
      EXPECT_TRUE(capture.contains(c.message)) << capture.all();
   }
   EXPECT_EQ(Sim::getRootGroup()->size(), before);
   // The group's size alone would miss an object registered outside the root group, so each id
   // handed out since the good load is looked up as well.
   for (SimObjectId id = nextId; id < Sim::getNextObjectId(); id++)
      EXPECT_EQ(Sim::findObject(id), nullptr) << "object " << id << " was left registered";
}

TEST_F(ChunkFileTest, NonChunkChildrenAreReportedAndLeftOut)
{
   TextChunk* root = text("root");
   SimObject* stray = new SimObject;
   ASSERT_TRUE(stray->registerObject());
   // A chunk takes any object as a child, so the saver has to sort out the ones it cannot write.
   root->addObject(stray);
   text("kept", root);

   Capture capture;
   std::string bytes = saveBytes(root, "stray.chunk");
   EXPECT_TRUE(capture.contains("ChunkFile::saveInner - got unexpected class 'SimObject' as child of object " +
                                std::string(root->getIdString()) + "!"));
   SimChunk* loaded = loadBytes(bytes);
   ASSERT_NE(loaded, nullptr);
   // The stray must be left out of the saved child count too. A count of 2 with one record behind
   // it would make the load fail at the end of the file.
   ASSERT_EQ(loaded->size(), 1u);
   EXPECT_STREQ(static_cast<TextChunk*>(loaded->at(0))->getText(), "kept");
}

TEST_F(ChunkFileTest, SavingNeedsAWritablePathAndAChunk)
{
   TextChunk* root = text("root");
   // This folder lies beside "out" and not in it, so the path is not writable.
   std::string outside = folder / "elsewhere/no.chunk";
   Capture capture;
   EXPECT_STREQ(Con::executef(3, "saveChunkFile", root->getIdString(), outside.c_str()), "0");
   EXPECT_TRUE(capture.contains("ChunkFile::save - cannot open '" + outside + "' for write."));
   EXPECT_TRUE(capture.contains("writeChunkFile - Failed to save '" + std::string(root->getIdString()) + "' to '" +
                                outside + "'"));
   EXPECT_FALSE(std::filesystem::exists(outside));

   EXPECT_STREQ(Con::executef(3, "saveChunkFile", "NoSuchChunk", (folder / "out/x.chunk").c_str()), "0");
   EXPECT_TRUE(capture.contains("writeChunkFile - Unable to locate root chunk 'NoSuchChunk'"));

   // This object exists and can be found by its id, but it is not a chunk, so the save is refused
   // just as for an unknown name.
   SimObject* plain = new SimObject;
   ASSERT_TRUE(plain->registerObject());
   EXPECT_STREQ(Con::executef(3, "saveChunkFile", plain->getIdString(), (folder / "out/x.chunk").c_str()), "0");
   // It was registered by hand and is not in the fixture's list, so the test deletes it itself.
   plain->deleteObject();
}

TEST_F(ChunkFileTest, LoadingAgainAfterTheTreeWasDeletedReadsTheFileAgain)
{
   TextChunk* root = text("again");
   std::string path = folder / "out/again.chunk";
   saveBytes(root, "again.chunk");
   S32 first = loadScript(path);
   ASSERT_NE(first, 0);
   Sim::findObject(SimObjectId(first))->deleteObject();
   S32 second = loadScript(path);
   ASSERT_NE(second, 0);
   // A new id shows that the second load built a fresh tree instead of handing out the one deleted
   // above.
   EXPECT_NE(second, first);
   EXPECT_STREQ(static_cast<TextChunk*>(Sim::findObject(SimObjectId(second)))->getText(), "again");
}
