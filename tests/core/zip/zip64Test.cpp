// Tests of zip64 archives: archives made by `zip -fz` (a zip64 end record with its locator, and
// sizes in zip64 extra fields) open and read, archives rewritten from them are plain archives,
// and zip64 values past the engine's 32-bit limits refuse the archive or the member with the
// reason.
#include <gtest/gtest.h>

#include <cstring>

#include "console/console.h"
#include "core/memStream.h"
#include "support/resourceTestSupport.h"
#include "core/zip/zipArchive.h"

using namespace ResourceTest;

namespace
{
// The static set is built on the first call, so the returned reference stays valid. small.txt is
// the member whose sizes a later test damages.
const FileSet& zip64Files()
{
   static const FileSet files = {
      {"small.txt", "hello zip64\n"},
      {"data/big.bin", sampleBytes(150000, 7)},
      {"data/empty.dat", ""},
   };
   return files;
}

// Overwrites eight bytes in place, low byte first, so the length and the offsets of everything
// behind stay as zip wrote them. 70000 is 0x11170 and goes in as 70 11 01 and five zero bytes. The
// caller must leave eight bytes from the given place on.
void putU64(std::string& bytes, size_t at, U64 value)
{
   for (U32 i = 0; i < 8; i++)
      bytes[at + i] = char(value >> (8 * i));
}

// Takes the signature as a little-endian number: 0x06064B50 is searched as the bytes 50 4B 06 06.
// Searching from the back finds the records at the archive's end before equal bytes in member
// data; npos means there is none.
size_t findLast(const std::string& bytes, U32 signature)
{
   const char pattern[4] = {char(signature), char(signature >> 8), char(signature >> 16), char(signature >> 24)};
   return bytes.rfind(std::string(pattern, 4));
}

// Where the zip64 extra field of the member's central-directory record holds its first value.
size_t extraValueOf(const std::string& bytes, const std::string& member)
{
   // The name also stands in the member's local header, so the search begins 400 bytes before the
   // zip64 end record. That point must lie behind the local header and in front of the name in the
   // directory.
   size_t record = bytes.find(member, findLast(bytes, 0x06064B50) - 400);
   record = bytes.rfind(std::string("PK\x01\x02", 4), record);
   size_t name = record + 46;
   // The record's fixed part is 46 bytes, with the name's length at 28 and the extra field's at
   // 30. The casts to U8 keep a byte of 0x80 or more from being sign-extended into the upper bits.
   U32 nameLength = U8(bytes[record + 28]) | U8(bytes[record + 29]) << 8;
   U32 extraLength = U8(bytes[record + 30]) | U8(bytes[record + 31]) << 8;
   // The extra area is a chain of fields, each with a two-byte id, a two-byte size and that many
   // bytes. Id 1 is the zip64 field, whose values begin after these four bytes.
   for (size_t at = name + nameLength; at + 4 <= name + nameLength + extraLength;)
   {
      U32 id = U8(bytes[at]) | U8(bytes[at + 1]) << 8;
      U32 size = U8(bytes[at + 2]) | U8(bytes[at + 3]) << 8;
      if (id == 1)
         return at + 4;
      at += 4 + size;
   }
   return std::string::npos;
}

class Zip64Test : public testing::Test
{
protected:
   void SetUp() override
   {
      startConsole();
      Con::setVariable("$Pref::Zip::Verbose", "0");
   }

   bool openMemory(ArchiveRef& ref, std::string& bytes) { return openMemoryArchive(ref, bytes, memory); }

   // The bytes of an archive of zip64Files() made by zip with -fz and the other options.
   std::string zip64Archive(const std::vector<std::string>& options)
   {
      std::vector<std::string> all = {"-fz"};
      all.insert(all.end(), options.begin(), options.end());
      std::string path = makeZip(folder, "z64.zip", zip64Files(), all);
      EXPECT_FALSE(path.empty());
      return TempFolder::readFile(path);
   }

   TempFolder folder;
   std::unique_ptr<MemStream> memory;
};
} // namespace

TEST_F(Zip64Test, ArchivesMadeWithZip64RecordsReadWhole)
{
   for (const auto& options : std::vector<std::vector<std::string>>{{"-0"}, {"-9"}, {"-9", "-P", "plumvext"}})
   {
      SCOPED_TRACE(options.back());
      std::string bytes = zip64Archive(options);
      // Without a locator in the input the reads below would say nothing about zip64.
      ASSERT_NE(findLast(bytes, 0x07064B50), std::string::npos) << "zip wrote a zip64 locator";
      Capture capture;
      ArchiveRef archive;
      ASSERT_TRUE(openMemory(archive, bytes)) << capture.all();
      EXPECT_EQ(archive->getEntries().size(), zip64Files().size());
      for (const auto& [name, contents] : zip64Files())
      {
         bool ok = true;
         EXPECT_TRUE(readMember(archive.archive, name, 1000, ok) == contents) << name;
         EXPECT_TRUE(ok) << name;
      }
      EXPECT_TRUE(capture.messages.empty()) << capture.all();
   }
}

TEST_F(Zip64Test, ARewrittenZip64ArchiveIsAPlainOneThatZipAccepts)
{
   std::string path = makeZip(folder, "rewrite.zip", zip64Files(), {"-fz", "-9"});
   ASSERT_FALSE(path.empty());
   {
      ArchiveRef archive;
      ASSERT_TRUE(archive->openArchive(path.c_str(), Zip::ZipArchive::ReadWrite));
      Stream* added = archive->openFile("added.txt", Zip::ZipArchive::Write);
      ASSERT_NE(added, nullptr);
      ASSERT_TRUE(added->write(6, "added\n"));
      // The added member is closed first, because an archive with an open member does not finish
      // closing.
      archive->closeFile(added);
      ASSERT_TRUE(archive->closeArchive());
   }
   std::string bytes = TempFolder::readFile(path);
   EXPECT_EQ(findLast(bytes, 0x07064B50), std::string::npos) << "no zip64 locator is written";
   EXPECT_EQ(runProgram(folder.path(), {"unzip", "-tqq", path}), 0);
   ArchiveRef archive;
   ASSERT_TRUE(archive->openArchive(path.c_str()));
   FileSet expected = zip64Files();
   expected["added.txt"] = "added\n";
   EXPECT_EQ(archive->getEntries().size(), expected.size());
   for (const auto& [name, contents] : expected)
   {
      bool ok = true;
      EXPECT_TRUE(readMember(archive.archive, name, 1000, ok) == contents) << name;
   }
}

TEST_F(Zip64Test, Zip64EndRecordsTheEngineCannotFollowRefuseTheArchiveWithTheReason)
{
   // Each case damages the archive zip made and names the end of the refusal.
   struct Case
   {
      const char* what;
      void (*damage)(std::string& bytes);
      const char* reason;
   };
   // The offsets are those of the zip64 format. In the end record the two member counts stand at
   // 24 and 32 and the directory's offset at 48; in the locator the end record's offset stands at
   // 8 and the number of disks at 16. 5000000000 is above 4294967295, so 32 bits cannot hold it.
   const Case cases[] = {
      {"the directory's offset past 4 GiB",
       [](std::string& bytes) { putU64(bytes, findLast(bytes, 0x06064B50) + 48, 5000000000ull); },
       "its central directory (", },
      {"more members than 65535",
       [](std::string& bytes) {
          size_t end = findLast(bytes, 0x06064B50);
          putU64(bytes, end + 24, 70000);
          putU64(bytes, end + 32, 70000);
       },
       "it holds 70000 members, more than the 65535 the engine reads"},
      {"several disks", [](std::string& bytes) { bytes[findLast(bytes, 0x07064B50) + 16] = 3; },
       "its zip64 locator says it spans 3 disks"},
      {"the locator pointing nowhere",
       [](std::string& bytes) { putU64(bytes, findLast(bytes, 0x07064B50) + 8, 3); },
       "no zip64 end record stands at 3"},
      {"no locator before an end record that needs one",
       [](std::string& bytes) { bytes[findLast(bytes, 0x07064B50)] = 'X'; },
       "no zip64 locator stands before it"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      std::string bytes = zip64Archive({"-0"});
      c.damage(bytes);
      Capture capture;
      ArchiveRef archive;
      EXPECT_FALSE(openMemory(archive, bytes));
      EXPECT_TRUE(capture.contains("ZipArchive::readCentralDirectory - <no filename>: ")) << capture.all();
      EXPECT_TRUE(capture.contains(c.reason)) << capture.all();
      EXPECT_TRUE(capture.contains("the archive is not read.")) << capture.all();
   }
}

TEST_F(Zip64Test, AMemberWhoseZip64SizesDoNotFitIsRefusedAndTheRestReads)
{
   struct Case
   {
      const char* what;
      U64 value;
      bool shortField;
      const char* reason;
   };
   // 0xFFFFFFFF fits 32 bits but is refused too: in the 32-bit field it is the mark that sends the
   // reader to the extra field.
   const Case cases[] = {
      {"a size past 4 GiB", 6000000000ull, false, "its uncompressed size of 6000000000 is past the engine's 32-bit limit"},
      {"a size of every bit", 0xFFFFFFFFull, false, "its uncompressed size of 4294967295 is past"},
      {"an extra field too short", 0, true, "its uncompressed size is marked as held by its zip64 extra field, which "
                                            "does not hold it"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      std::string bytes = zip64Archive({"-0"});
      size_t value = extraValueOf(bytes, "small.txt");
      ASSERT_NE(value, std::string::npos);
      // extraValueOf() gives the place behind the field's id and size, so the size's low byte is
      // two bytes before it. With 0 there the field is empty, while the record still marks its
      // size as held in it.
      if (c.shortField)
         bytes[value - 2] = 0; // the field's size
      else
         putU64(bytes, value, c.value);
      Capture capture;
      ArchiveRef archive;
      // Damage to one member's sizes costs only that member, unlike the damaged end records above,
      // which refuse the archive.
      ASSERT_TRUE(openMemory(archive, bytes));
      EXPECT_EQ(archive->findFileInfo("small.txt"), nullptr);
      EXPECT_TRUE(capture.contains(std::string("ZipArchive::readCentralDirectory - <no filename>: refused member "
                                               "small.txt: ") +
                                   c.reason))
         << capture.all();
      bool ok = true;
      EXPECT_TRUE(readMember(archive.archive, "data/big.bin", 1000, ok) == zip64Files().at("data/big.bin"));
      EXPECT_TRUE(ok);
   }
}
