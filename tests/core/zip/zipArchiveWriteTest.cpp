// Tests of writing zip archives: members written, replaced, added and deleted, archives that
// the zip program's own test accepts, kept members copied byte for byte, the replacement file that
// replaces the archive only when it is complete, and the refusals that keep files safe.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>

#include "console/console.h"
#include "core/crc.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "support/resourceTestSupport.h"
#include "core/zip/zipArchive.h"

using namespace ResourceTest;

namespace
{
// Gives each test a folder of its own and points TMPDIR into it, so that the temporary member
// files can be counted. TMPDIR belongs to the whole process, so TearDown puts the old state back
// for the tests that follow.
class ZipArchiveWriteTest : public testing::Test
{
protected:
   void SetUp() override
   {
      startConsole();
      Con::setVariable("$Pref::Zip::Verbose", "1");
      // Temporary member files go into the test's own folder, where they can be counted.
      const char* old = std::getenv("TMPDIR");
      // The value is copied here because the pointer from getenv may no longer hold it once setenv
      // changes the variable below.
      oldTmp = old ? old : "";
      // Tells an unset TMPDIR from one set to an empty value, as oldTmp is empty in both cases.
      hadTmp = old != nullptr;
      tmp = folder.makeFolder("tmp");
      setenv("TMPDIR", tmp.c_str(), 1);
   }
   void TearDown() override
   {
      // A variable that was not set before is removed again instead of being left behind as an
      // empty one.
      if (hadTmp)
         setenv("TMPDIR", oldTmp.c_str(), 1);
      else
         unsetenv("TMPDIR");
   }

   // Writes one whole member through open, write and close. The stream is closed even when the
   // write fails, and the result is false if the member could not be opened or written.
   static bool writeMember(Zip::ZipArchive* archive, const std::string& path, const std::string& bytes)
   {
      Stream* stream = archive->openFile(path.c_str(), Zip::ZipArchive::Write);
      if (!stream)
         return false;
      // An empty member gets no write call at all: opening and closing it is enough to create it.
      bool ok = bytes.empty() || stream->write(U32(bytes.size()), bytes.data());
      archive->closeFile(stream);
      return ok;
   }

   // The qualified call is needed, since the plain name would find this three-argument member and
   // hide the namespace's function.
   static std::string readMember(Zip::ZipArchive* archive, const std::string& path, bool& ok)
   {
      return ResourceTest::readMember(archive, path, 4096, ok);
   }

   // Checks every member of the file with our reader against the expected contents.
   static void expectContents(const std::string& path, const FileSet& expected)
   {
      ArchiveRef archive;
      // A fatal failure returns from this helper only, so the calling test still runs on after it.
      ASSERT_TRUE(archive->openArchive(path.c_str()));
      // The loop below looks only for expected names. The count is what catches a member that
      // should not be there.
      EXPECT_EQ(archive->getEntries().size(), expected.size());
      for (const auto& [name, contents] : expected)
      {
         bool ok = true;
         // Comparing inside EXPECT_TRUE prints just the name on a mismatch, where EXPECT_EQ would
         // print both contents, up to 3 MB of them.
         EXPECT_TRUE(readMember(archive.archive, name, ok) == contents) << name;
         EXPECT_TRUE(ok) << name;
      }
   }

   // The zip program's own output of one member.
   std::string unzipMember(const std::string& archive, const std::string& member)
   {
      // Each call reuses this one file, which the shell's redirection empties first. The single
      // quotes in the command let member names contain spaces, but a name containing a single
      // quote would break it.
      std::string out = folder / "unzipped.bin";
      std::string command = "unzip -p '" + archive + "' '" + member + "' > '" + out + "'";
      // The marker text differs from all contents the tests expect, so a failed unzip shows up as
      // a mismatch in the caller.
      if (std::system(command.c_str()) != 0)
         return "<unzip failed>";
      return TempFolder::readFile(out);
   }

   // Counts the entries in the TMPDIR folder whose names start with "ruskel."; other files are
   // ignored. Searching with rfind from position 0 can match only at the very start of the name.
   size_t temporaryFiles() const
   {
      size_t count = 0;
      for (const auto& file : std::filesystem::directory_iterator(tmp))
         count += file.path().filename().string().rfind("ruskel.", 0) == 0 ? 1 : 0;
      return count;
   }

   // TearDown runs before the fixture's members are destroyed, so TMPDIR no longer points into
   // this folder when the object goes.
   TempFolder folder;
   std::string tmp, oldTmp;
   bool hadTmp = false;
};

// The raw bytes of a member's compressed data in an archive file, found through its record.
std::string rawMemberData(const std::string& archivePath, const std::string& member)
{
   ArchiveRef archive;
   if (!archive->openArchive(archivePath.c_str()))
      return "<no archive>";
   const Zip::CentralDir* record = archive->findFileInfo(member.c_str());
   if (!record)
      return "<no member>";
   std::string bytes = TempFolder::readFile(archivePath);
   // The central record gives the place of the local header, not of the data, which starts behind
   // that header's variable parts.
   U32 offset = record->mLocalHeadOffset;
   // Reads a little-endian 16-bit number: the bytes 0x34 0x12 give 0x1234. The cast to U8 keeps
   // bytes above 0x7F from being sign-extended.
   auto u16 = [&](U32 at) { return U32(U8(bytes[at])) | (U32(U8(bytes[at + 1])) << 8); };
   // A local header has 30 fixed bytes, with the name length at 26 and the extra field length at
   // 28. For "keep/stored.txt" at offset 0 without an extra field the data starts at 0 + 30 + 15 +
   // 0 = 45. The lengths come from the local header because its extra field may differ from the
   // central one.
   U32 start = offset + 30 + u16(offset + 26) + u16(offset + 28);
   // The size is taken from the central record, since a local header may hold 0 there when a data
   // descriptor follows the data.
   return bytes.substr(start, record->mCompressedSize);
}
} // namespace

// Checks the result with the unzip program as well as with our own reader, so that a mistake
// shared by writer and reader would still be noticed.
TEST_F(ZipArchiveWriteTest, WrittenArchivePassesUnzipAndReadsBack)
{
   const FileSet files = {
      {"readme.txt", "Written by the engine.\r\n"},
      {"empty.dat", ""},
      {"deep/er/big.bin", sampleBytes(3 * 1024 * 1024, 4)}, // spans more than one 2 MB output buffer
      {"names/with spaces.txt", sampleBytes(5000, 5)},
   };
   std::string path = folder / "written.zip";
   {
      // The inner scope ends the writing archive before the finished file is examined from
      // outside.
      ArchiveRef archive;
      ASSERT_TRUE(archive->openArchive(path.c_str(), Zip::ZipArchive::Write));
      for (const auto& [name, contents] : files)
         ASSERT_TRUE(writeMember(archive.archive, name, contents)) << name;
      // Nothing reaches the archive's name before the close.
      EXPECT_FALSE(std::filesystem::exists(path));
      EXPECT_TRUE(archive->closeArchive());
   }
   EXPECT_TRUE(TempFolder::filesBeside(path).empty());
   // With -t unzip decompresses every member and compares its CRC. It exits with 0 only if all of
   // them match.
   EXPECT_EQ(runProgram(folder.path(), {"unzip", "-tq", path}), 0);
   for (const auto& [name, contents] : files)
      EXPECT_TRUE(unzipMember(path, name) == contents) << name;
   expectContents(path, files);
   EXPECT_EQ(temporaryFiles(), 0u);
}

// Pins the record fields of a member that was opened and closed without a write.
TEST_F(ZipArchiveWriteTest, EmptyMemberIsAnEmptyDeflateStream)
{
   std::string path = folder / "empty.zip";
   {
      ArchiveRef archive;
      ASSERT_TRUE(archive->openArchive(path.c_str(), Zip::ZipArchive::Write));
      ASSERT_TRUE(writeMember(archive.archive, "nothing.txt", ""));
      Capture capture;
      ASSERT_TRUE(archive->closeArchive()) << capture.all();
   }
   ArchiveRef archive;
   ASSERT_TRUE(archive->openArchive(path.c_str()));
   const Zip::CentralDir* record = archive->findFileInfo("nothing.txt");
   ASSERT_NE(record, nullptr);
   EXPECT_EQ(record->mUncompressedSize, 0u);
   // An empty deflate block with fixed codes takes 3 header bits and a 7-bit end code, so 10 bits,
   // which fill 2 bytes.
   EXPECT_EQ(record->mCompressedSize, 2u);
   // The CRC-32 of no bytes at all is 0.
   EXPECT_EQ(record->mCRC32, 0u);
   EXPECT_EQ(record->mCompressMethod, Zip::FileHeader::Deflated);
   EXPECT_EQ(record->mVersionMadeBy, 14);
   EXPECT_EQ(record->mExtractVer, 20);
   // Months and days count from 1 in a DOS date, so a real date cannot be 0.
   EXPECT_NE(record->mModDate, 0);
}

TEST_F(ZipArchiveWriteTest, ReadWriteKeepsUntouchedMembersByteIdentical)
{
   const FileSet original = {
      {"keep/stored.txt", sampleBytes(3000, 1)},
      {"keep/deflated.bin", sampleBytes(40000, 2)},
      {"replace.txt", "old text"},
      {"delete.txt", "going away"},
   };
   std::string path = makeZip(folder, "rw.zip", original, {"-9"});
   ASSERT_FALSE(path.empty());
   // The raw data has to be taken before the archive is opened for writing, because closing it
   // replaces the file under this path.
   std::string keptStored = rawMemberData(path, "keep/stored.txt");
   std::string keptDeflated = rawMemberData(path, "keep/deflated.bin");
   {
      ArchiveRef archive;
      ASSERT_TRUE(archive->openArchive(path.c_str(), Zip::ZipArchive::ReadWrite));
      ASSERT_TRUE(archive->deleteFile("delete.txt"));
      ASSERT_TRUE(writeMember(archive.archive, "replace.txt", "new text"));
      ASSERT_TRUE(writeMember(archive.archive, "added/new.txt", "added"));
      // A member written since opening reads back before the archive is written.
      bool ok = true;
      EXPECT_EQ(readMember(archive.archive, "replace.txt", ok), "new text");
      EXPECT_TRUE(ok);
      // A deletion takes effect at once, although the file on disk still has the member until the
      // close.
      EXPECT_EQ(archive->openFile("delete.txt"), nullptr);
      EXPECT_TRUE(archive->closeArchive());
   }
   EXPECT_EQ(runProgram(folder.path(), {"unzip", "-tq", path}), 0);
   // Two kept members, one replaced and one added make four. The count check in expectContents
   // would fail if the deleted one were still listed.
   expectContents(path, {{"keep/stored.txt", original.at("keep/stored.txt")},
                         {"keep/deflated.bin", original.at("keep/deflated.bin")},
                         {"replace.txt", "new text"},
                         {"added/new.txt", "added"}});
   // Equal raw data proves more than equal contents: a member that was unpacked and compressed
   // again could read the same and still differ here.
   EXPECT_EQ(rawMemberData(path, "keep/stored.txt"), keptStored);
   EXPECT_EQ(rawMemberData(path, "keep/deflated.bin"), keptDeflated);
   EXPECT_TRUE(TempFolder::filesBeside(path).empty());
   EXPECT_FALSE(std::filesystem::exists(path + ".old"));
   EXPECT_EQ(temporaryFiles(), 0u);
}

// Adding a member forces the whole file to be written anew, and the comment at its end has to come
// along.
TEST_F(ZipArchiveWriteTest, ArchiveCommentSurvivesARewrite)
{
   std::string bytes = writeRawArchive({{"a.txt", "alpha"}}, "the archive's comment");
   std::string path = folder.writeFile("comment.zip", bytes);
   {
      ArchiveRef archive;
      ASSERT_TRUE(archive->openArchive(path.c_str(), Zip::ZipArchive::ReadWrite));
      ASSERT_TRUE(writeMember(archive.archive, "b.txt", "beta"));
      ASSERT_TRUE(archive->closeArchive());
   }
   ArchiveRef archive;
   ASSERT_TRUE(archive->openArchive(path.c_str()));
   const Zip::EndOfCentralDir& end = archive->getEndOfCentralDir();
   // The comment's length comes from mCommentSize, so the comparison does not depend on a
   // terminating zero.
   EXPECT_EQ(std::string(reinterpret_cast<const char*>(end.mZipComment), end.mCommentSize), "the archive's comment");
   EXPECT_EQ(runProgram(folder.path(), {"unzip", "-tq", path}), 0);
}

TEST_F(ZipArchiveWriteTest, DataDescriptorAndEncryptedMembersAreCopiedValid)
{
   // Members made with data descriptors get them written back behind their data; an
   // encrypted one stays readable with the archive password.
   std::string path = makeZip(folder, "fd.zip", {{"plain.txt", sampleBytes(2000, 3)}}, {"-fd"});
   ASSERT_FALSE(path.empty());
   std::string secret = makeZip(folder, "secret.zip", {{"hidden.txt", sampleBytes(1500, 6)}},
                                {"-P", "plumvext", "-fd"});
   ASSERT_FALSE(secret.empty());
   // Both archives take the same path: each gets one new member, so its existing one must be
   // copied into the new file.
   for (const std::string& archivePath : {path, secret})
   {
      {
         ArchiveRef archive;
         ASSERT_TRUE(archive->openArchive(archivePath.c_str(), Zip::ZipArchive::ReadWrite));
         ASSERT_TRUE(writeMember(archive.archive, "extra.txt", "extra"));
         ASSERT_TRUE(archive->closeArchive());
      }
      // The password is passed for the plain archive too, where unzip has no use for it, so that
      // one command serves both.
      EXPECT_EQ(runProgram(folder.path(), {"unzip", "-tq", "-P", "plumvext", archivePath}), 0) << archivePath;
   }
   expectContents(path, {{"plain.txt", sampleBytes(2000, 3)}, {"extra.txt", "extra"}});
   // No password is set in this test, so the encrypted member is read with the default one.
   expectContents(secret, {{"hidden.txt", sampleBytes(1500, 6)}, {"extra.txt", "extra"}});
}

TEST_F(ZipArchiveWriteTest, WritingAPathTwiceKeepsTheSecond)
{
   std::string path = folder / "twice.zip";
   {
      ArchiveRef archive;
      ASSERT_TRUE(archive->openArchive(path.c_str(), Zip::ZipArchive::Write));
      ASSERT_TRUE(writeMember(archive.archive, "a.txt", "first"));
      ASSERT_TRUE(writeMember(archive.archive, "a.txt", "second"));
      // The second write takes the place of the first record instead of adding another with the
      // same name.
      EXPECT_EQ(archive->getEntries().size(), 1u);
      // The first member's temporary file went with it.
      EXPECT_EQ(temporaryFiles(), 1u);
      ASSERT_TRUE(archive->closeArchive());
   }
   expectContents(path, {{"a.txt", "second"}});
}

// The writer stays open through three refused attempts to open its member: for writing, for
// reading and for both. Closing it makes the member readable, even before the archive is closed.
TEST_F(ZipArchiveWriteTest, MemberOpenForWritingCannotBeOpenedAgain)
{
   std::string path = folder / "lock.zip";
   ArchiveRef archive;
   // No file exists at this path yet, which ReadWrite accepts by starting with an empty archive.
   ASSERT_TRUE(archive->openArchive(path.c_str(), Zip::ZipArchive::ReadWrite));
   Stream* writer = archive->openFile("lock.txt", Zip::ZipArchive::Write);
   ASSERT_NE(writer, nullptr);
   EXPECT_TRUE(writer->writeLine("Test text to make a valid file"));
   Capture capture;
   EXPECT_EQ(archive->openFile("lock.txt", Zip::ZipArchive::Write), nullptr);
   EXPECT_TRUE(capture.contains("ZipArchive::openFile - File lock.txt is already open")) << capture.all();
   EXPECT_EQ(archive->openFile("lock.txt"), nullptr);
   EXPECT_EQ(archive->openFile("lock.txt", Zip::ZipArchive::ReadWrite), nullptr);
   // The temporary file is this user's alone.
   ASSERT_EQ(temporaryFiles(), 1u);
   for (const auto& file : std::filesystem::directory_iterator(tmp))
   {
      struct stat info;
      ASSERT_EQ(stat(file.path().c_str(), &info), 0);
      // The mask drops the file type bits that st_mode also holds. What remains must be read and
      // write for the owner and nothing for anyone else.
      EXPECT_EQ(info.st_mode & 0777, 0600u);
   }
   archive->closeFile(writer);
   bool ok = true;
   // The line ending comes from writeLine, which adds "\r\n" to the text.
   EXPECT_EQ(readMember(archive.archive, "lock.txt", ok), "Test text to make a valid file\r\n");
   EXPECT_TRUE(archive->closeArchive());
}

TEST_F(ZipArchiveWriteTest, ReplacingAMemberWhileItIsReadKeepsTheReaderWhole)
{
   const std::string old = sampleBytes(100000, 9);
   std::string path = makeZip(folder, "busy.zip", {{"m.bin", old}}, {"-9"});
   ArchiveRef archive;
   ASSERT_TRUE(archive->openArchive(path.c_str(), Zip::ZipArchive::ReadWrite));
   // The reader is opened on the old data before the member is replaced, and does all its reading
   // afterwards.
   Stream* reader = archive->openFile("m.bin");
   ASSERT_NE(reader, nullptr);
   ASSERT_TRUE(writeMember(archive.archive, "m.bin", "replacement"));
   bool ok = true;
   // Pieces of 999 bytes turn the 100000 bytes into 100 full reads and a last one of 100, so the
   // old data must stay available for the whole series.
   EXPECT_TRUE(readInPieces(*reader, 999, ok) == old);
   EXPECT_TRUE(ok);
   // The reader is closed first, because closing the archive replaces the file that the old data
   // came from.
   archive->closeFile(reader);
   ASSERT_TRUE(archive->closeArchive());
   expectContents(path, {{"m.bin", "replacement"}});
}

TEST_F(ZipArchiveWriteTest, InvalidMemberNamesAreRefused)
{
   std::string path = folder / "names.zip";
   ArchiveRef archive;
   ASSERT_TRUE(archive->openArchive(path.c_str(), Zip::ZipArchive::Write));
   const std::string tooLong(1024, 'x');
   // The names cover an empty path, climbing out of the root with either separator, absolute and
   // drive paths, folder names with either separator at the end, and excessive length.
   for (const char* name : {"", "../escape.txt", "a/../../escape.txt", "/absolute.txt", "c:drive.txt", "folder/",
                            "folder\\", "..\\up.txt", tooLong.c_str()})
   {
      // A new capture for each name keeps the message for one name from satisfying the check for
      // the next.
      Capture capture;
      EXPECT_EQ(archive->openFile(name, Zip::ZipArchive::Write), nullptr) << name;
      EXPECT_TRUE(capture.contains("is no valid member name")) << name;
   }
   // A backslash path is stored with '/' separators.
   ASSERT_TRUE(writeMember(archive.archive, "sub\\file.txt", "x"));
   ASSERT_NE(archive->findFileInfo("sub/file.txt"), nullptr);
   EXPECT_STREQ(archive->findFileInfo("sub/file.txt")->getFilename(), "sub/file.txt");
   // Only the backslash member counts, so none of the refused names left a record behind.
   EXPECT_EQ(archive->getEntries().size(), 1u);
   ASSERT_TRUE(archive->closeArchive());
   EXPECT_EQ(runProgram(folder.path(), {"unzip", "-tq", path}), 0);
}

TEST_F(ZipArchiveWriteTest, ReadModeAndStreamFormDoNotWrite)
{
   std::string path = makeZip(folder, "ro.zip", {{"a.txt", "alpha"}});
   std::string before = TempFolder::readFile(path);
   {
      ArchiveRef archive;
      ASSERT_TRUE(archive->openArchive(path.c_str()));
      EXPECT_EQ(archive->openFile("b.txt", Zip::ZipArchive::Write), nullptr);
      EXPECT_FALSE(archive->deleteFile("a.txt"));
      // Closing succeeds here because a read-only archive has nothing to write.
      EXPECT_TRUE(archive->closeArchive());
   }
   EXPECT_EQ(TempFolder::readFile(path), before);

   // An archive on a stream has no file to be written into.
   MemStream memory(U32(before.size()), before.data(), true, false);
   // Declared after the stream, so it is destroyed first and does not outlive the memory it reads
   // from.
   ArchiveRef onStream;
   ASSERT_TRUE(onStream->openArchive(&memory, Zip::ZipArchive::ReadWrite));
   // Writing the member works, since its data goes to a temporary file. Only the close fails, and
   // it must still remove that file.
   ASSERT_TRUE(writeMember(onStream.archive, "b.txt", "beta"));
   EXPECT_FALSE(onStream->closeArchive());
   EXPECT_EQ(temporaryFiles(), 0u);
}

TEST_F(ZipArchiveWriteTest, ReadWriteRefusesAFileThatIsNoArchive)
{
   std::string path = folder.writeFile("notes.txt", "These are notes, not an archive.");
   ArchiveRef archive;
   Capture capture;
   // The refusal comes at opening, before any member could be written, and the text file must keep
   // its contents.
   EXPECT_FALSE(archive->openArchive(path.c_str(), Zip::ZipArchive::ReadWrite));
   EXPECT_TRUE(capture.contains("is no readable zip archive")) << capture.all();
   EXPECT_EQ(TempFolder::readFile(path), "These are notes, not an archive.");
   EXPECT_TRUE(TempFolder::filesBeside(path).empty());

   // A missing or empty file starts an empty archive.
   std::string fresh = folder / "fresh.zip";
   // The same archive object is used again, so a refused open must leave it fit for another one.
   ASSERT_TRUE(archive->openArchive(fresh.c_str(), Zip::ZipArchive::ReadWrite));
   EXPECT_TRUE(archive->getEntries().empty());
   ASSERT_TRUE(writeMember(archive.archive, "a.txt", "alpha"));
   ASSERT_TRUE(archive->closeArchive());
   expectContents(fresh, {{"a.txt", "alpha"}});
}

TEST_F(ZipArchiveWriteTest, FailedWriteLeavesTheArchiveAsItWas)
{
   // Stored without compression, the member makes the file larger than 50000 bytes, so cutting it
   // to 100 takes away nearly all the member's data.
   std::string path = makeZip(folder, "fail.zip", {{"a.txt", sampleBytes(50000, 1)}}, {"-0"});
   ArchiveRef archive;
   ASSERT_TRUE(archive->openArchive(path.c_str(), Zip::ZipArchive::ReadWrite));
   ASSERT_TRUE(writeMember(archive.archive, "b.txt", "beta"));
   // The old archive loses its data under the open archive: copying its member fails.
   std::filesystem::resize_file(path, 100);
   // Taken after the cut: the test wants the file exactly as it was just before the failing close,
   // not as it was first made.
   std::string damaged = TempFolder::readFile(path);
   Capture capture;
   EXPECT_FALSE(archive->closeArchive());
   EXPECT_TRUE(capture.contains("the archive could not be written")) << capture.all();
   EXPECT_EQ(TempFolder::readFile(path), damaged);
   EXPECT_TRUE(TempFolder::filesBeside(path).empty());
   EXPECT_EQ(temporaryFiles(), 0u);
}

TEST_F(ZipArchiveWriteTest, FailedReplaceReportsItAndLeavesNoFileBehind)
{
   std::string path = folder / "blocked.zip";
   ArchiveRef archive;
   ASSERT_TRUE(archive->openArchive(path.c_str(), Zip::ZipArchive::Write));
   ASSERT_TRUE(writeMember(archive.archive, "a.txt", "alpha"));
   // Something else took the name meanwhile: a folder that is not empty cannot be replaced.
   folder.writeFile("blocked.zip/inside.txt", "keep me");
   Capture capture;
   EXPECT_FALSE(archive->closeArchive());
   EXPECT_TRUE(capture.contains("the old file is kept")) << capture.all();
   // The folder that stands in the way must come through the failed replacement with its contents
   // intact.
   EXPECT_EQ(TempFolder::readFile(path + "/inside.txt"), "keep me");
   // Looks for leftovers whose names start with "blocked.zip." including the last dot, so the
   // folder "blocked.zip" itself does not match.
   for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
      EXPECT_EQ(entry.path().filename().string().rfind("blocked.zip.", 0), std::string::npos)
         << "left behind: " << entry.path();
}

TEST_F(ZipArchiveWriteTest, DeletedMemberLeavesASmallerArchive)
{
   std::string path = makeZip(folder, "del.zip", {{"a.txt", sampleBytes(10000, 1)}, {"b.txt", "bee"}});
   auto sizeBefore = std::filesystem::file_size(path);
   {
      ArchiveRef archive;
      ASSERT_TRUE(archive->openArchive(path.c_str(), Zip::ZipArchive::ReadWrite));
      ASSERT_TRUE(archive->deleteFile("a.txt"));
      // Deleting an unknown name only returns false; the close below must still succeed.
      EXPECT_FALSE(archive->deleteFile("missing.txt"));
      ASSERT_TRUE(archive->closeArchive());
   }
   EXPECT_LT(std::filesystem::file_size(path), sizeBefore);
   expectContents(path, {{"b.txt", "bee"}});
   EXPECT_EQ(runProgram(folder.path(), {"unzip", "-tq", path}), 0);
}

// Covers three outcomes of addFile: refused because the member exists and replacing is off, copied
// under a new name, and failed for a source that does not exist.
TEST_F(ZipArchiveWriteTest, AddFileCopiesAFileAndHonoursReplace)
{
   ResourceManager::create();
   std::string source = folder.writeFile("files/source.txt", "from disk");
   gResourceManager->addPath(folder.makeFolder("files").c_str());
   std::string path = folder / "add.zip";
   {
      ArchiveRef archive;
      ASSERT_TRUE(archive->openArchive(path.c_str(), Zip::ZipArchive::Write));
      ASSERT_TRUE(writeMember(archive.archive, "kept.txt", "already here"));
      EXPECT_FALSE(archive->addFile(source.c_str(), "kept.txt", false));
      EXPECT_TRUE(archive->addFile(source.c_str(), "copied.txt", false));
      EXPECT_FALSE(archive->addFile((folder / "files/missing.txt").c_str(), "missing.txt"));
      ASSERT_TRUE(archive->closeArchive());
   }
   // Destroyed only after the scope above has ended the archive that used it.
   ResourceManager::destroy();
   // Two entries show that the missing source left no member, and the old text of kept.txt that
   // the refused call changed nothing.
   expectContents(path, {{"kept.txt", "already here"}, {"copied.txt", "from disk"}});
}

TEST_F(ZipArchiveWriteTest, ManyMembersEachHoldNoOpenFile)
{
   // Finished members keep their data in closed temporary files, so an archive of more
   // members than the process may hold open files still writes.
   struct rlimit saved;
   ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
   // Copying the saved limits keeps the hard limit as it was. Only the soft one is lowered, and a
   // process may raise that again up to the hard one.
   struct rlimit low = saved;
   low.rlim_cur = 128;
   ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
   std::string path = folder / "tons.zip";
   // Failures are collected here instead of asserted, because a fatal assertion would return with
   // the low limit still in force for later tests.
   bool allWritten = true;
   {
      ArchiveRef archive;
      allWritten = archive->openArchive(path.c_str(), Zip::ZipArchive::Write);
      char name[32];
      for (U32 i = 0; i < 400 && allWritten; i++)
      {
         std::snprintf(name, sizeof(name), "file%04x.txt", i);
         allWritten = writeMember(archive.archive, name, "This is a test of writing to a file.");
      }
      // closeArchive stands on the left of && so that it runs even when a member has already
      // failed.
      allWritten = archive->closeArchive() && allWritten;
   }
   setrlimit(RLIMIT_NOFILE, &saved);
   ASSERT_TRUE(allWritten);
   EXPECT_EQ(runProgram(folder.path(), {"unzip", "-tq", path}), 0);
   ArchiveRef archive;
   ASSERT_TRUE(archive->openArchive(path.c_str()));
   EXPECT_EQ(archive->getEntries().size(), 400u);
   bool ok = true;
   // 0x018f is 399, the last of the 400 members numbered from 0.
   EXPECT_EQ(readMember(archive.archive, "file018f.txt", ok), "This is a test of writing to a file.");
}
