// Tests of the resource manager over folder trees and zip archives: every kind of archive read
// through openStream, disk files over members, lookups without case, loading, locking,
// purging, CRCs and archives dropped while their members are open.
#include <gtest/gtest.h>

#include <filesystem>

#include "console/console.h"
#include "core/resManager.h"
#include "support/resourceTestSupport.h"
#include "core/zip/zipArchive.h"

using namespace ResourceTest;

namespace
{
// Drives the resource manager from scan to purge over a folder named game that holds plain files
// and zip archives. A test builds the tree, registers create functions where it loads resources,
// scans with addPath, and then opens, loads, locks or purges. Members of an archive appear under a
// folder named after the archive without its extension. TextResource counts its instances, which
// shows whether the manager freed them. Those counters outlast a single test, so tests that check
// them set them to 0 first.
class ResManagerTest : public testing::Test
{
protected:
   void SetUp() override
   {
      startConsole();
      ResourceManager::create();
      root = folder.makeFolder("game");
   }
   void TearDown() override { ResourceManager::destroy(); }

   std::string readPath(const std::string& path, U32 piece, bool& ok)
   {
      Stream* stream = gResourceManager->openStream(path.c_str());
      // A path that cannot be opened gives an empty string, just as an empty file does, so ok is
      // what tells them apart. The caller sets it to true beforehand.
      if (!stream)
      {
         ok = false;
         return "";
      }
      std::string bytes = readInPieces(*stream, piece, ok);
      gResourceManager->closeStream(stream);
      return bytes;
   }

   TempFolder folder;
   std::string root;
};

// A resource made from a text file.
struct TextResource : ResourceInstance
{
   std::string text;
   // made goes up only when createText succeeds, while alive follows the constructor and
   // destructor. alive back at 0 means that each instance counted since the reset has been
   // deleted.
   static S32 made;
   static S32 alive;
   TextResource() { alive++; }
   ~TextResource() override { alive--; }
};
S32 TextResource::made = 0;
S32 TextResource::alive = 0;

ResourceInstance* createText(Stream& stream)
{
   TextResource* resource = new TextResource;
   // Sized first, because read fills the string's own buffer and takes the whole resource in one
   // call.
   resource->text.resize(stream.getStreamSize());
   if (!stream.read(U32(resource->text.size()), resource->text.data()))
   {
      // The half-made object is deleted here, so a failed read leaves alive as it was; null tells
      // the caller that nothing was made.
      delete resource;
      return nullptr;
   }
   TextResource::made++;
   return resource;
}

// Fails without touching the stream, to take load down its failure path.
ResourceInstance* createNothing(Stream&)
{
   return nullptr;
}
} // namespace

TEST_F(ResManagerTest, EveryKindOfArchiveReadsByteIdenticalThroughOpenStream)
{
   // The sizes cover the edges: an empty member, one above 65535 bytes, and one of 9000 bytes,
   // which in pieces of 4096 ends with a short piece of 808.
   FileSet plain = {{"readme.txt", "hello\n"},
                    {"empty.txt", ""},
                    {"art/ships/red.png", sampleBytes(70000, 21)},
                    {"art/ships/blue/deep/er/blue.png", sampleBytes(9000, 22)}};
   FileSet many;
   // Multiplying by 7919 gives each member its own text, so a mix-up between members shows in the
   // comparison.
   for (int i = 0; i < 5000; i++)
      many["f" + std::to_string(i % 50) + "/m" + std::to_string(i) + ".txt"] = "member " + std::to_string(i * 7919);
   // Made outside game, so the scan does not meet it by itself. Its bytes become an ordinary
   // member of nested.zip and must come out unchanged, not unpacked.
   std::string inner = TempFolder::readFile(makeZip(folder, "inner.zip", {{"in.txt", "inside"}}, {"-9"}));
   ASSERT_FALSE(inner.empty());

   struct Archive
   {
      std::string name;
      FileSet files;
      std::vector<std::string> options;
   };
   // -0 stores, -1 and -9 deflate with the least and most effort, and -P encrypts. The test hands
   // the manager no password, so the one used here must be one the reading side already knows.
   std::vector<Archive> archives = {{"stored.zip", plain, {"-0"}},
                                    {"deflated.zip", plain, {"-9"}},
                                    {"nested.zip", {{"pack/inner.zip", inner}, {"a.txt", "a"}}, {"-9"}},
                                    {"many.zip", many, {"-1"}},
                                    {"secret.zip", plain, {"-9", "-P", "plumvext"}}};
   for (const Archive& archive : archives)
      ASSERT_FALSE(makeZip(folder, "game/" + archive.name, archive.files, archive.options).empty()) << archive.name;
   // One archive with a comment added afterwards.
   ASSERT_FALSE(makeZip(folder, "game/commented.zip", plain, {"-9"}).empty());
   folder.writeFile("comment.txt", "a comment for the archive\n");
   // zip -z takes the comment from standard input, which is why a shell does the redirecting. The
   // comment sits at the very end of the archive, so a reader cannot expect the end record at a
   // fixed distance from the end of the file.
   ASSERT_EQ(runProgram(folder.path(), {"sh", "-c", "zip -q -z game/commented.zip < comment.txt"}), 0);
   archives.push_back({"commented.zip", plain, {}});

   gResourceManager->addPath(root.c_str());
   for (const Archive& archive : archives)
   {
      // Dropping the last four characters turns "deflated.zip" into the folder root/deflated/.
      std::string base = root + "/" + archive.name.substr(0, archive.name.size() - 4) + "/";
      // The archive with 5000 members is read with one piece size to save time. The others are
      // read byte by byte, in an uneven size and in large blocks, so both small and large steps
      // through the data are covered.
      std::vector<U32> pieces = archive.files.size() > 100 ? std::vector<U32>{7} : std::vector<U32>{1, 7, 4096};
      for (U32 piece : pieces)
         for (const auto& [name, contents] : archive.files)
         {
            bool ok = true;
            std::string bytes = readPath(base + name, piece, ok);
            ASSERT_TRUE(ok) << archive.name << " " << name << " " << piece;
            // Compared inside ASSERT_TRUE so that a failure does not print up to 70000 raw bytes.
            ASSERT_TRUE(bytes == contents) << archive.name << " " << name << " " << piece;
            EXPECT_EQ(gResourceManager->getSize((base + name).c_str()), contents.size());
         }
   }
}

TEST_F(ResManagerTest, DiskFileWinsOverTheArchiveMember)
{
   makeZip(folder, "game/pack.zip", {{"x/y.txt", "from the archive"}, {"only.txt", "archive only"}});
   folder.writeFile("game/pack/x/y.txt", "from the disk");
   gResourceManager->addPath(root.c_str());
   bool ok = true;
   EXPECT_EQ(readPath(root + "/pack/x/y.txt", 7, ok), "from the disk");
   EXPECT_EQ(readPath(root + "/pack/only.txt", 7, ok), "archive only");
   EXPECT_TRUE(ok);
   ResourceObject* entry = gResourceManager->find((root + "/pack/x/y.txt").c_str());
   ASSERT_NE(entry, nullptr);
   // The whole flags value is compared: the entry is a plain disk file and carries no other mark.
   EXPECT_EQ(entry->flags, U32(ResourceObject::File));
}

TEST_F(ResManagerTest, LookupIgnoresCaseAndOpensTheSpellingOnDisk)
{
   folder.writeFile("game/Data/Foo.PNG", "picture");
   makeZip(folder, "game/Pack.zip", {{"Sub/Bar.TXT", "member"}});
   gResourceManager->addPath(root.c_str());
   ResourceObject* entry = gResourceManager->find((root + "/data/foo.png").c_str());
   ASSERT_NE(entry, nullptr);
   // The same pointer is expected, so all spellings lead to one entry and not to one entry each.
   EXPECT_EQ(entry, gResourceManager->find((root + "/Data/Foo.PNG").c_str()));
   EXPECT_EQ(entry, gResourceManager->find((root + "/DATA/fOO.pNg").c_str()));
   bool ok = true;
   // On a file system that heeds case there is no data/foo.png, so opening has to use the spelling
   // that the scan recorded.
   EXPECT_EQ(readPath(root + "/data/foo.png", 1, ok), "picture");
   EXPECT_EQ(readPath(root + "/pack/sub/bar.txt", 1, ok), "member");
   EXPECT_TRUE(ok);
}

TEST_F(ResManagerTest, RefusedMembersAreLeftOutAndTheRestOfTheArchiveLoads)
{
   Capture capture;
   folder.writeFile("game/evil.zip",
                    writeRawArchive({{"../../escape.txt", "x"}, {"/tmp/abs.txt", "x"}, {"ok/fine.txt", "fine"}}));
   gResourceManager->addPath(root.c_str());
   // From game/evil the two steps up lead through game to the temporary folder, so this is where
   // the entry would appear if the name were taken as it stands.
   EXPECT_EQ(gResourceManager->find((folder.path() + "/escape.txt").c_str()), nullptr);
   EXPECT_EQ(gResourceManager->find("/tmp/abs.txt"), nullptr);
   bool ok = true;
   EXPECT_EQ(readPath(root + "/evil/ok/fine.txt", 7, ok), "fine");
   EXPECT_TRUE(ok);
   EXPECT_TRUE(capture.contains("refused member ../../escape.txt")) << capture.all();
}

TEST_F(ResManagerTest, CorruptedMemberFailsToReadAndToExtract)
{
   // The last field gives a checksum that does not fit the twelve stored bytes.
   folder.writeFile("game/bad.zip", writeRawArchive({{"bad.txt", "stored bytes", 0, 0, 0xDEADBEEF}}));
   gResourceManager->addPath(root.c_str());
   // Without this the extraction below would be refused for its path and would not get as far as
   // the checksum.
   gResourceManager->setWritablePaths(folder.path().c_str());
   bool ok = true;
   // The returned text does not matter here; ok carries the result.
   readPath(root + "/bad/bad.txt", 4096, ok);
   EXPECT_FALSE(ok);

   ResourceObject* zipEntry = gResourceManager->find((root + "/bad.zip").c_str());
   ASSERT_TRUE(zipEntry && zipEntry->mZipArchive);
   // Starts at the opposite of the expected value, so a call that does not set it fails the test.
   bool crcFailed = false;
   EXPECT_FALSE(zipEntry->mZipArchive->extractFile("bad.txt", (folder.path() + "/out/bad.txt").c_str(), &crcFailed));
   EXPECT_TRUE(crcFailed);
}

TEST_F(ResManagerTest, ExtractionWritesTheMemberWhereWritingIsAllowed)
{
   std::string contents = sampleBytes(10000, 23);
   makeZip(folder, "game/pack.zip", {{"in/file.bin", contents}}, {"-9"});
   gResourceManager->addPath(root.c_str());
   // Only out is writable, which makes the second extraction, into elsewhere, a refusal.
   gResourceManager->setWritablePaths((folder.path() + "/out").c_str());
   // The archive is borrowed from the entry of the .zip file, so the pointer is good only while
   // that entry keeps it.
   Zip::ZipArchive* archive = gResourceManager->find((root + "/pack.zip").c_str())->mZipArchive;
   bool crcFailed = true;
   EXPECT_TRUE(archive->extractFile("in/file.bin", (folder.path() + "/out/deep/file.bin").c_str(), &crcFailed));
   EXPECT_FALSE(crcFailed);
   EXPECT_TRUE(TempFolder::readFile(folder.path() + "/out/deep/file.bin") == contents);
   EXPECT_FALSE(archive->extractFile("in/file.bin", (folder.path() + "/elsewhere/file.bin").c_str()));
   // As with openFileForWrite, the path is checked before folders are created.
   EXPECT_FALSE(std::filesystem::exists(folder.path() + "/elsewhere"));
}

TEST_F(ResManagerTest, MemberStreamOutlivesItsArchiveEntries)
{
   std::string contents = sampleBytes(50000, 24);
   makeZip(folder, "game/pack.zip", {{"big.bin", contents}}, {"-9"});
   gResourceManager->addPath(root.c_str());
   Stream* stream = gResourceManager->openStream((root + "/pack/big.bin").c_str());
   ASSERT_NE(stream, nullptr);
   std::string first(100, 0);
   // Reading 100 bytes first leaves the stream in the middle of unpacking when the entries go.
   ASSERT_TRUE(stream->read(100, first.data()));

   // The .zip entry lets go of its archive, then the member entries go too.
   U32 crc;
   EXPECT_TRUE(gResourceManager->getCrc((root + "/pack.zip").c_str(), crc));
   gResourceManager->removePath((root + "/pack/*").c_str());
   EXPECT_EQ(gResourceManager->find((root + "/pack/big.bin").c_str()), nullptr);
   bool ok = true;
   std::string rest = readInPieces(*stream, 4096, ok);
   EXPECT_TRUE(ok);
   // The remaining 49900 bytes must follow on from byte 100, so the stream has kept both its
   // position and its unpacking state.
   EXPECT_TRUE(first + rest == contents);
   gResourceManager->closeStream(stream);

   // Even the whole manager may go first.
   ResourceManager::destroy();
   ResourceManager::create();
   gResourceManager->addPath(root.c_str());
   stream = gResourceManager->openStream((root + "/pack/big.bin").c_str());
   ASSERT_NE(stream, nullptr);
   ResourceManager::destroy();
   ok = true;
   EXPECT_TRUE(readInPieces(*stream, 4096, ok) == contents);
   // With the manager gone there is no closeStream to call, so the stream is deleted directly.
   delete stream;
   // TearDown destroys a manager, so there has to be one again.
   ResourceManager::create();
}

TEST_F(ResManagerTest, LoadLocksUnlockKeepsUntilPurge)
{
   folder.writeFile("game/a.txt", "alpha");
   folder.writeFile("game/b.none", "beta");
   folder.writeFile("game/c.bad", "gamma");
   gResourceManager->registerExtension(".txt", createText);
   gResourceManager->registerExtension("x.bad", createNothing);
   gResourceManager->addPath(root.c_str());
   TextResource::alive = 0;

   // The file is a.txt; both the lookup and the choice of create function must ignore case.
   std::string a = root + "/A.TXT";
   ResourceObject* entry = gResourceManager->load(a.c_str());
   ASSERT_NE(entry, nullptr);
   EXPECT_EQ(entry->lockCount, 1);
   ASSERT_NE(entry->mInstance, nullptr);
   EXPECT_EQ(static_cast<TextResource*>(entry->mInstance)->text, "alpha");
   EXPECT_EQ(entry->mInstance->mSourceResource, entry);
   // Kept to tell by its address whether the later load reused the instance or built a new one.
   ResourceInstance* instance = entry->mInstance;

   gResourceManager->unlock(entry);
   EXPECT_EQ(entry->lockCount, 0);
   // At lock count 0 the instance is only a candidate for purging; it stays in place until purge
   // runs, and loading again before then just locks it.
   EXPECT_EQ(entry->mInstance, instance);
   EXPECT_EQ(gResourceManager->load(a.c_str()), entry);
   EXPECT_EQ(entry->mInstance, instance);
   gResourceManager->unlock(entry);
   gResourceManager->purge();
   // The instance is gone, but the entry remains because it came from a scanned file.
   // AddEntersAnInstanceMadeInMemory shows the other case, where the entry goes too.
   EXPECT_EQ(entry->mInstance, nullptr);
   EXPECT_EQ(TextResource::alive, 0);

   // A create function that fails leaves the lock count and the purge list alone.
   ResourceObject* bad = gResourceManager->find((root + "/c.bad").c_str());
   // load returns null and so gives no entry to look at, which is why bad was fetched with find.
   EXPECT_EQ(gResourceManager->load((root + "/c.bad").c_str()), nullptr);
   EXPECT_EQ(bad->lockCount, 0);
   EXPECT_FALSE(bad->isOnPurgeList());

   Capture capture;
   EXPECT_EQ(gResourceManager->load((root + "/b.none").c_str()), nullptr);
   EXPECT_TRUE(capture.contains("ResourceObject::construct: NULL resource create function for 'b.none'."))
      << capture.all();
}

TEST_F(ResManagerTest, HandlesHoldLocksAndPurgeNowDropsAtOnce)
{
   folder.writeFile("game/a.txt", "alpha");
   gResourceManager->registerExtension(".txt", createText);
   gResourceManager->addPath(root.c_str());
   TextResource::alive = 0;
   {
      // The handle takes over the lock that load made and adds none of its own: after the copy
      // below the count is 2, not 3.
      Resource<TextResource> first = gResourceManager->load((root + "/a.txt").c_str());
      ASSERT_TRUE(first.isValid());
      EXPECT_EQ(first->text, "alpha");
      Resource<TextResource> second;
      EXPECT_TRUE(second.isNull());
      second = first;
      EXPECT_EQ(first.getObject()->lockCount, 2);
      // Gives up this handle's lock only; first still holds the instance.
      second.purge();
      EXPECT_EQ(first.getObject()->lockCount, 1);
      // Taken before purgeNow, so the entry can be examined without going through the handle
      // afterwards.
      ResourceObject* entry = first.getObject();
      first.purgeNow();
      EXPECT_EQ(entry->mInstance, nullptr);
   }
   EXPECT_EQ(TextResource::alive, 0);
}

TEST_F(ResManagerTest, AddEntersAnInstanceMadeInMemory)
{
   TextResource::alive = 0;
   std::string path = root + "/made/in/memory.txt";
   TextResource* kept = new TextResource;
   // The third argument asks for a lock, so the count is 1. The call without it further down
   // leaves the count at 0.
   EXPECT_TRUE(gResourceManager->add(path.c_str(), kept, true));
   ResourceObject* entry = gResourceManager->find(path.c_str());
   ASSERT_NE(entry, nullptr);
   EXPECT_EQ(entry->lockCount, 1);
   TextResource* second = new TextResource;
   EXPECT_FALSE(gResourceManager->add(path.c_str(), second)) << "the path already holds an instance";
   // A refused add does not take ownership, so the caller still has to delete the instance.
   delete second;
   gResourceManager->purge();
   EXPECT_EQ(gResourceManager->find(path.c_str()), entry) << "locked, so kept";

   std::string loose = root + "/loose.txt";
   EXPECT_TRUE(gResourceManager->add(loose.c_str(), new TextResource));
   EXPECT_EQ(gResourceManager->find(loose.c_str())->lockCount, 0);
   gResourceManager->purge();
   EXPECT_EQ(gResourceManager->find(loose.c_str()), nullptr) << "unlocked and added: freed with its entry";
}

TEST_F(ResManagerTest, CrcOfDiskFilesAndMembers)
{
   // The same bytes go to disk and into the archive, so one expected value serves both.
   std::string contents = sampleBytes(5000, 25);
   folder.writeFile("game/disk.bin", contents);
   makeZip(folder, "game/pack.zip", {{"member.bin", contents}}, {"-9"});
   // load below needs a create function for .bin; without one it would return null and lock
   // nothing.
   gResourceManager->registerExtension(".bin", createText);
   gResourceManager->addPath(root.c_str());
   U32 expected = calculateCRC(contents.data(), U32(contents.size()), InitialCRC);
   for (const char* path : {"/disk.bin", "/pack/member.bin"})
   {
      U32 crc = 0;
      EXPECT_TRUE(gResourceManager->getCrc((root + path).c_str(), crc)) << path;
      EXPECT_EQ(crc, expected) << path;
      ResourceObject* entry = gResourceManager->load((root + path).c_str());
      ASSERT_NE(entry, nullptr);
      // getCrc refuses while a resource is locked, even though it succeeded on the same path a
      // moment ago.
      EXPECT_FALSE(gResourceManager->getCrc((root + path).c_str(), crc)) << "locked: " << path;
      gResourceManager->unlock(entry);
   }
   U32 crc;
   EXPECT_FALSE(gResourceManager->getCrc((root + "/missing.bin").c_str(), crc));
}

TEST_F(ResManagerTest, OpenStreamRescanFindsFilesWrittenAfterTheScan)
{
   gResourceManager->addPath(root.c_str());
   std::string late = folder.writeFile("game/late.txt", "late");
   // openStream relies on the entries already made, so this miss shows that the rescan below is
   // what finds the file.
   EXPECT_EQ(gResourceManager->openStream(late.c_str()), nullptr);
   bool ok = true;
   Stream* stream = gResourceManager->openStreamRescan(late.c_str());
   ASSERT_NE(stream, nullptr);
   EXPECT_EQ(readInPieces(*stream, 7, ok), "late");
   gResourceManager->closeStream(stream);
}

TEST_F(ResManagerTest, DictionaryGrowsAndKeepsEveryEntry)
{
   for (int i = 0; i < 2100; i++)
      folder.writeFile("game/f" + std::to_string(i % 7) + "/n" + std::to_string(i) + ".txt", "");
   gResourceManager->addPath(root.c_str());
   // The number is exact, so a change to the table's sizes or to the point at which it grows has
   // to be matched here.
   EXPECT_EQ(gResourceManager->getDictionary().getBucketCount(), 4089u);
   // Steps of 97 try 22 of the 2100 entries. Since 97 leaves 6 when divided by 7, successive
   // samples move through all seven folders. The upper-case spelling also checks that lookup
   // without case still works after the table has grown.
   for (int i = 0; i < 2100; i += 97)
      EXPECT_NE(gResourceManager->find((root + "/f" + std::to_string(i % 7) + "/N" + std::to_string(i) + ".TXT").c_str()),
                nullptr);
}
