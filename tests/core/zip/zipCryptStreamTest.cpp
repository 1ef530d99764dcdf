// Tests of encrypted members: archives made by `zip -P`, the password setting, the check byte
// and the decrypting stream's reads and seeks.
#include <gtest/gtest.h>

#include "console/console.h"
#include "core/memStream.h"
#include "support/resourceTestSupport.h"
#include "core/zip/zipArchive.h"
#include "core/zip/zipCryptStream.h"

using namespace ResourceTest;

namespace
{
// Shares one archive pointer between open, the tests and TearDown. A test that releases the
// archive itself must set the pointer to null, or TearDown would release it a second time.
class ZipCryptStreamTest : public testing::Test
{
protected:
   void SetUp() override
   {
      startConsole();
      // Cleared before and after each test, so a password set by one does not reach the next.
      Con::setVariable("$Pref::Zip::Password", "");
   }
   void TearDown() override
   {
      Con::setVariable("$Pref::Zip::Password", "");
      if (archive)
         archive->release();
   }

   // Overwrites the pointer without releasing an earlier archive, so callers that open several
   // must release each one first.
   void open(const std::string& path)
   {
      archive = new Zip::ZipArchive;
      ASSERT_TRUE(archive->openArchive(path.c_str()));
   }

   TempFolder folder;
   Zip::ZipArchive* archive = nullptr;
   const std::string text = sampleBytes(30000, 11);
};
} // namespace

TEST_F(ZipCryptStreamTest, MembersMadeWithTheDefaultPasswordReadInPieces)
{
   // Level -0 stores the text and -9 compresses it, so decryption is tested both alone and in
   // front of the decompressor.
   for (const char* level : {"-0", "-9"})
   {
      std::string path = makeZip(folder, std::string("default") + level + ".zip",
                                 {{"secret.txt", text}, {"tiny.txt", "t"}}, {level, "-P", "plumvext"});
      ASSERT_FALSE(path.empty());
      open(path);
      ASSERT_TRUE(archive->findFileInfo("secret.txt")->isEncrypted());
      // Pieces of 7 do not divide 30000 evenly: 4285 reads leave 5 bytes. For the one-byte member,
      // pieces of 7 and 4096 ask for more than there is.
      for (U32 piece : {1u, 7u, 4096u})
         for (const char* name : {"secret.txt", "tiny.txt"})
         {
            Stream* stream = archive->openFile(name);
            ASSERT_NE(stream, nullptr) << level << " " << name;
            bool ok = true;
            std::string bytes = readInPieces(*stream, piece, ok);
            EXPECT_TRUE(ok) << level << " " << name << " " << piece;
            EXPECT_TRUE(bytes == (name[0] == 's' ? text : "t")) << level << " " << name << " " << piece;
            archive->closeFile(stream);
         }
      archive->release();
      archive = nullptr;
   }
}

TEST_F(ZipCryptStreamTest, PasswordComesFromThePreferenceAndIsNeverPrinted)
{
   // Captures from the start of the test, so the checks for printed passwords cover the refusal
   // and the successful read alike.
   Capture capture;
   // The default password does not fit: refused through the check byte, the password unsaid.
   // zip draws each archive's encryption header at random, and one wrong password in 256 gets
   // past the check byte, which is all the format checks there: such an archive is made again.
   Stream* refused = nullptr;
   // The first pass always runs. Another follows only if the wrong password got through, with 8
   // attempts at most.
   for (U32 attempt = 0; attempt == 0 || (refused && attempt < 8); attempt++)
   {
      if (refused)
      {
         // The stream goes back to its archive before that is released, and the pointer is cleared
         // before open sets it again.
         archive->closeFile(refused);
         archive->release();
         archive = nullptr;
      }
      std::string name = "own" + std::to_string(attempt) + ".zip";
      open(makeZip(folder, name, {{"secret.txt", text}}, {"-9", "-P", "Sw0rdf1sh"}));
      refused = archive->openFile("secret.txt");
   }
   EXPECT_EQ(refused, nullptr);
   EXPECT_TRUE(capture.contains("Wrong password for file secret.txt")) << capture.all();
   EXPECT_FALSE(capture.contains("plumvext"));

   // The archive is still open from the refused attempt, so the new password must take effect at
   // the next openFile.
   Con::setVariable("$Pref::Zip::Password", "Sw0rdf1sh");
   Stream* stream = archive->openFile("secret.txt");
   ASSERT_NE(stream, nullptr);
   bool ok = true;
   EXPECT_TRUE(readInPieces(*stream, 4096, ok) == text);
   archive->closeFile(stream);
   EXPECT_FALSE(capture.contains("Sw0rdf1sh"));
   EXPECT_STREQ(Zip::getPassword(), "Sw0rdf1sh");
   Con::setVariable("$Pref::Zip::Password", "");
   EXPECT_STREQ(Zip::getPassword(), "plumvext");
}

// The stream itself, attached at the encryption header of a stored member.
class ZipCryptStreamDirectTest : public ZipCryptStreamTest
{
protected:
   // Follows the steps that lead to a member's data by hand: find the record, read the local
   // header, then attach the decrypting stream where that header ends. The base SetUp needs an
   // explicit call, since this one overrides it.
   void SetUp() override
   {
      ZipCryptStreamTest::SetUp();
      std::string path = makeZip(folder, "direct.zip", {{"secret.txt", text}}, {"-0", "-P", "plumvext"});
      bytes = TempFolder::readFile(path);
      memory = std::make_unique<MemStream>(U32(bytes.size()), bytes.data(), true, false);
      archive = new Zip::ZipArchive;
      ASSERT_TRUE(archive->openArchive(memory.get()));
      const Zip::CentralDir* record = archive->findFileInfo("secret.txt");
      ASSERT_TRUE(memory->setPosition(record->mLocalHeadOffset));
      Zip::FileHeader local;
      ASSERT_TRUE(local.read(memory.get()));
      crypt.setPassword("plumvext");
      // Reading the local header left the stream at the encryption header. The compressed size
      // includes those 12 bytes, so for the stored text the end lies 30012 bytes further on.
      crypt.setFileEndPos(memory->getPosition() + record->mCompressedSize);
      // Password and end position are set first, because attaching already reads and decrypts the
      // encryption header.
      ASSERT_TRUE(crypt.attachStream(memory.get()));
      // With a data descriptor the check byte is the time's high byte, else the CRC's.
      bool descriptor = record->mFlags & Zip::FileHeader::DataDescriptor;
      // The shifts pick the top byte: a CRC of 0x12345678 gives 0x12, a time of 0xABCD gives 0xAB.
      EXPECT_EQ(crypt.getCheckByte(), U8(descriptor ? record->mModTime >> 8 : record->mCRC32 >> 24));
      // Attaching has consumed the encryption header, so this is the position of the first byte of
      // text, and the tests add their offsets to it.
      dataStart = crypt.getPosition();
   }

   // Declared before the streams, so destruction in reverse order removes them before these bytes.
   std::string bytes;
   std::unique_ptr<MemStream> memory;
   Zip::ZipCryptRStream crypt;
   U32 dataStart = 0;
};

TEST_F(ZipCryptStreamDirectTest, ReadsSeeksBackAndForward)
{
   std::string first(1000, 0);
   ASSERT_TRUE(crypt.read(1000, first.data()));
   EXPECT_EQ(first, text.substr(0, 1000));
   // The cipher's keys depend on all the bytes before them, so going back means starting again
   // from the header's keys.
   ASSERT_TRUE(crypt.setPosition(dataStart));
   std::string again(text.size(), 0);
   ASSERT_TRUE(crypt.read(U32(text.size()), again.data()));
   EXPECT_TRUE(again == text);

   // Forward from the middle, back, and back inside the header.
   for (U32 offset : {5000u, 20000u, 12345u, 29999u, 0u, 1u})
   {
      // After the full read, 5000 goes back, 20000 forward, 12345 back, 29999 to the last byte and
      // 0 to the first. Offset 1 is where the read of byte 0 has just stopped.
      ASSERT_TRUE(crypt.setPosition(dataStart + offset)) << offset;
      char byte;
      ASSERT_TRUE(crypt.read(1, &byte)) << offset;
      EXPECT_EQ(byte, text[offset]) << offset;
   }
   EXPECT_FALSE(crypt.setPosition(dataStart + U32(text.size()) + 1));
}

TEST_F(ZipCryptStreamDirectTest, ReadPastTheEndDeliversTheRestThenFails)
{
   ASSERT_TRUE(crypt.setPosition(dataStart + U32(text.size()) - 10));
   std::string rest(100, 0);
   // Only 10 of the 100 bytes are left. A short read still counts as success, and the next one,
   // with nothing left, fails.
   EXPECT_TRUE(crypt.read(100, rest.data()));
   EXPECT_EQ(rest.substr(0, 10), text.substr(text.size() - 10));
   EXPECT_FALSE(crypt.read(1, rest.data()));
}

TEST_F(ZipCryptStreamDirectTest, DetachWipesTheKeysAndClosesTheStream)
{
   crypt.detachStream();
   EXPECT_EQ(crypt.getStatus(), Stream::Closed);
   char byte;
   EXPECT_FALSE(crypt.read(1, &byte));
   EXPECT_EQ(crypt.getStream(), nullptr);
}

TEST_F(ZipCryptStreamTest, HeaderThatCannotBeReadFailsTheAttach)
{
   // Five bytes cannot hold the 12-byte encryption header. The end position below matches the
   // stream's size, so the short header is what fails the attach.
   char bytes[5] = {};
   MemStream memory(sizeof(bytes), bytes, true, false);
   Zip::ZipCryptRStream crypt;
   crypt.setPassword("plumvext");
   crypt.setFileEndPos(5);
   EXPECT_FALSE(crypt.attachStream(&memory));
}
