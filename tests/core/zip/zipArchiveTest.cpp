// Tests of reading zip archives: the end-record search, the member tree, stored and deflated
// members read in pieces, refused names, damaged data and the archive's lifetime.
#include <gtest/gtest.h>

#include "console/console.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "support/resourceTestSupport.h"
#include "core/zip/zipArchive.h"
#include "core/zip/zipMemberStream.h"

using namespace ResourceTest;

namespace
{
class ZipArchiveTest : public testing::Test
{
protected:
   void SetUp() override
   {
      startConsole();
      Con::setVariable("$Pref::Zip::Verbose", "0");
   }

   // Opens an archive held in memory (the bytes must outlive it).
   bool openMemory(ArchiveRef& ref, std::string& bytes) { return openMemoryArchive(ref, bytes, memory); }

   TempFolder folder;
   std::unique_ptr<MemStream> memory;
};

// The 4097 bytes are one more than the largest piece the tests read, so a 4096-byte read leaves a
// last piece of a single byte. The empty member, the nested folders and the name with a space are
// further edges.
const FileSet& sampleFiles()
{
   static const FileSet files = {
      {"readme.txt", "A small text member.\n"},
      {"empty.dat", ""},
      {"data/big.bin", sampleBytes(200000, 1)},
      {"data/deeper/still/deeper/leaf.txt", sampleBytes(5000, 2)},
      {"data/odd size.txt", sampleBytes(4097, 3)},
   };
   return files;
}
} // namespace

TEST_F(ZipArchiveTest, EveryMemberReadsByteIdenticalInPieces)
{
   struct Case
   {
      const char* name;
      std::vector<std::string> options;
   };
   const Case cases[] = {{"stored.zip", {"-0"}}, {"deflated.zip", {"-9"}}};
   for (const Case& c : cases)
   {
      std::string path = makeZip(folder, c.name, sampleFiles(), c.options);
      ASSERT_FALSE(path.empty()) << c.name;
      ArchiveRef archive;
      ASSERT_TRUE(archive->openArchive(path.c_str())) << c.name;
      EXPECT_EQ(archive->getEntries().size(), sampleFiles().size()) << c.name;
      for (U32 piece : {1u, 7u, 4096u})
         for (const auto& [name, contents] : sampleFiles())
         {
            bool ok = true;
            std::string bytes = readMember(archive.archive, name, piece, ok);
            EXPECT_TRUE(ok) << c.name << " " << name << " in pieces of " << piece;
            EXPECT_TRUE(bytes == contents) << c.name << " " << name << " in pieces of " << piece;
         }
   }
}

TEST_F(ZipArchiveTest, DeflatedMemberSeeksBackAndForward)
{
   std::string path = makeZip(folder, "seek.zip", sampleFiles(), {"-9"});
   ArchiveRef archive;
   ASSERT_TRUE(archive->openArchive(path.c_str()));
   const std::string& contents = sampleFiles().at("data/big.bin");
   Stream* stream = archive->openFile("data/big.bin");
   ASSERT_NE(stream, nullptr);
   std::vector<char> buffer(contents.size());
   ASSERT_TRUE(stream->read(1000, buffer.data()));
   // Deflated data decodes only from its start, so going back is more than a move in the stored
   // bytes. The full read after it also shows that the 1000 bytes read before do not upset the CRC
   // check.
   ASSERT_TRUE(stream->setPosition(0));
   bool ok = true;
   EXPECT_TRUE(readInPieces(*stream, 4096, ok) == contents);
   EXPECT_TRUE(ok);

   // Forward from the middle, then back before the current position.
   for (U32 target : {150000u, 70000u, 199999u})
   {
      // The full read left the position at 200000, so 150000 and 70000 are steps back and 199999,
      // the last byte, is a jump forward from 70001.
      ASSERT_TRUE(stream->setPosition(target)) << target;
      char byte;
      ASSERT_TRUE(stream->read(1, &byte)) << target;
      EXPECT_EQ(byte, contents[target]) << target;
   }
   EXPECT_FALSE(stream->setPosition(U32(contents.size()) + 1));
   archive->closeFile(stream);
}

TEST_F(ZipArchiveTest, ReadingPastTheEndOfADeflatedMemberDeliversTheRestAndReportsTheEnd)
{
   std::string contents = sampleBytes(100, 9);
   std::string path = makeZip(folder, "short.zip", {{"short.txt", contents}}, {"-9"});
   ArchiveRef archive;
   ASSERT_TRUE(archive->openArchive(path.c_str()));
   // zip stores a member that deflating would not shrink. The check makes sure that the reads
   // below go through inflation and not a plain copy.
   ASSERT_EQ(archive->findFileInfo("short.txt")->mCompressMethod, Zip::FileHeader::Deflated);
   Stream* stream = archive->openFile("short.txt");
   ASSERT_NE(stream, nullptr);
   std::vector<char> buffer(4096);
   // A read of 4096 from 100 bytes fails as a whole yet has to deliver the 100, move the position
   // to 100 and report EOS, so a caller can tell the end from damage.
   EXPECT_FALSE(stream->read(4096, buffer.data()));
   EXPECT_EQ(stream->getStatus(), Stream::EOS);
   EXPECT_EQ(stream->getPosition(), 100u);
   EXPECT_EQ(std::string(buffer.data(), 100), contents);
   // At the end a read delivers nothing: the buffer keeps what it held.
   buffer[0] = '#';
   EXPECT_FALSE(stream->read(1, buffer.data()));
   EXPECT_EQ(buffer[0], '#');
   EXPECT_EQ(stream->getStatus(), Stream::EOS);
   archive->closeFile(stream);
}

TEST_F(ZipArchiveTest, EndRecordIsFoundBehindAComment)
{
   // The comment itself holds an end-record signature, which must not be taken for the record.
   std::string comment = "PK\x05\x06 a comment that looks like an end record at first sight";
   // A search from the back meets the signature in the comment first. Read as an end record, its
   // comment length would be the letters "lo" at byte 20, which is 28524, while only 78 bytes
   // follow the 22 of such a record; the real record declares 100, and 100 follow.
   comment.resize(100, '#');
   std::string bytes = writeRawArchive({{"a.txt", "alpha"}}, comment);
   ArchiveRef archive;
   ASSERT_TRUE(openMemory(archive, bytes));
   EXPECT_EQ(archive->getEndOfCentralDir().mCommentSize, 100);
   bool ok = true;
   EXPECT_EQ(readMember(archive.archive, "a.txt", 7, ok), "alpha");
   EXPECT_TRUE(ok);
}

TEST_F(ZipArchiveTest, ArchiveMadeByZipWithACommentOpens)
{
   std::string path = makeZip(folder, "commented.zip", {{"c.txt", "see"}});
   ASSERT_FALSE(path.empty());
   folder.writeFile("comment.txt", std::string(300, 'c') + "\n");
   ASSERT_EQ(runProgram(folder.path(), {"sh", "-c", "zip -q -z commented.zip < comment.txt"}), 0);
   ArchiveRef archive;
   ASSERT_TRUE(archive->openArchive(path.c_str()));
   // The file holds 301 bytes; the lower bound leaves open what zip does with the line end.
   EXPECT_GE(archive->getEndOfCentralDir().mCommentSize, 300);
   bool ok = true;
   EXPECT_EQ(readMember(archive.archive, "c.txt", 1, ok), "see");
}

TEST_F(ZipArchiveTest, FilesThatAreNoArchiveFailToOpen)
{
   // An end record without a comment takes 22 bytes: 21 are one too few, and 22 zero bytes have
   // the size but no signature. 70000 bytes are more than the 65557 (22 plus a comment of at most
   // 65535) within which an end record can begin.
   const std::string cases[] = {std::string(21, 'x'), std::string(22, 0), sampleBytes(70000, 4), ""};
   for (std::string bytes : cases)
   {
      ArchiveRef archive;
      EXPECT_FALSE(openMemory(archive, bytes)) << bytes.size();
   }
}

TEST_F(ZipArchiveTest, MultiDiskArchiveIsRefusedWithTheMessage)
{
   Con::setVariable("$Pref::Zip::Verbose", "1");
   Capture capture;
   std::string bytes = writeRawArchive({{"a.txt", "alpha"}}, "", 1);
   ArchiveRef archive;
   EXPECT_FALSE(openMemory(archive, bytes));
   EXPECT_TRUE(capture.contains("ZipArchive::readCentralDirectory - <no filename>: Zips that span multiple disks are "
                                "not supported."))
      << capture.all();
}

TEST_F(ZipArchiveTest, FolderRecordsMakeNoEntriesAndLookupFollowsSlashesAndCase)
{
   std::string bytes = writeRawArchive({{"a/", ""}, {"a/b/", ""}, {"a/b/c.txt", "sea"}});
   ArchiveRef archive;
   ASSERT_TRUE(openMemory(archive, bytes));
   ASSERT_EQ(archive->getEntries().size(), 1u);
   EXPECT_NE(archive->findFileInfo("a/b/c.txt"), nullptr);
   // The line above checks against null, so the equality means that both spellings found one entry
   // and not that both lookups failed.
   EXPECT_EQ(archive->findFileInfo("a\\b\\c.txt"), archive->findFileInfo("a/b/c.txt"));
   EXPECT_EQ(archive->findFileInfo("A/b/c.txt"), nullptr);
   EXPECT_EQ(archive->openFile("a/b"), nullptr);
}

TEST_F(ZipArchiveTest, LaterRecordOfTheSamePathWins)
{
   std::string bytes = writeRawArchive({{"same.txt", "first"}, {"same.txt", "second"}});
   ArchiveRef archive;
   ASSERT_TRUE(openMemory(archive, bytes));
   bool ok = true;
   EXPECT_EQ(readMember(archive.archive, "same.txt", 4096, ok), "second");
}

TEST_F(ZipArchiveTest, DeflatedRecordWithBothSizesZeroOpensAsEmptyStored)
{
   Zip::FileHeader::Method deflated = Zip::FileHeader::Deflated;
   // An empty deflate stream still takes two bytes, so a record with both sizes zero has no data
   // an inflater could read. The entry is therefore expected to turn into a stored one, which the
   // next checks confirm.
   std::string bytes = writeRawArchive({{"nothing.txt", "", U16(deflated), 0, 0, true}});
   ArchiveRef archive;
   ASSERT_TRUE(openMemory(archive, bytes));
   EXPECT_EQ(archive->findFileInfo("nothing.txt")->mCompressMethod, Zip::FileHeader::Stored);
   Stream* stream = archive->openFile("nothing.txt");
   ASSERT_NE(stream, nullptr);
   EXPECT_EQ(stream->getStreamSize(), 0u);
   archive->closeFile(stream);
}

TEST_F(ZipArchiveTest, MembersLeavingTheArchiveAreRefusedAndTheRestLoads)
{
   Capture capture;
   // The fourth name climbs one folder above the root although it begins inside the archive, and
   // the fifth does so with a backslash. The last is kept: only a whole path part of two dots
   // leads upward, not dots within a name.
   std::string bytes = writeRawArchive({{"../evil.txt", "x"},
                                        {"/etc/absolute.txt", "x"},
                                        {"c:/drive.txt", "x"},
                                        {"a/../../climb.txt", "x"},
                                        {"..\\back.txt", "x"},
                                        {"good/fine.txt", "kept"},
                                        {"good/..dots..txt", "also kept"}});
   ArchiveRef archive;
   ASSERT_TRUE(openMemory(archive, bytes));
   ASSERT_EQ(archive->getEntries().size(), 2u);
   bool ok = true;
   EXPECT_EQ(readMember(archive.archive, "good/fine.txt", 7, ok), "kept");
   EXPECT_EQ(readMember(archive.archive, "good/..dots..txt", 7, ok), "also kept");
   for (const char* refused : {"../evil.txt", "/etc/absolute.txt", "c:/drive.txt", "a/../../climb.txt", "../back.txt"})
      EXPECT_TRUE(capture.contains(std::string("refused member ") + refused)) << refused << "\n" << capture.all();
}

TEST_F(ZipArchiveTest, WrongCrcFailsTheReadThatCompletesTheMember)
{
   Capture capture;
   std::string bytes = writeRawArchive({{"bad.txt", "some stored bytes", 0, 0, 0x12345678}});
   ArchiveRef archive;
   ASSERT_TRUE(openMemory(archive, bytes));
   // The CRC covers the whole member, so it can be judged only once the last byte is read. With 17
   // bytes in pieces of 7 that is the third read.
   for (U32 piece : {1u, 7u, 4096u})
   {
      bool ok = true;
      readMember(archive.archive, "bad.txt", piece, ok);
      EXPECT_FALSE(ok) << piece;
   }
   EXPECT_TRUE(capture.contains("CRC failure reading file bad.txt")) << capture.all();
}

TEST_F(ZipArchiveTest, ForwardSeekCannotSkipTheCrcCheck)
{
   std::string bytes = writeRawArchive({{"bad.txt", sampleBytes(5000, 5), 0, 0, 0x12345678}});
   ArchiveRef archive;
   ASSERT_TRUE(openMemory(archive, bytes));
   Stream* stream = archive->openFile("bad.txt");
   ASSERT_NE(stream, nullptr);
   // The 4990 bytes jumped over must still enter the CRC. The read of the last 10 completes the
   // member, and it has to fail with IOError and not EOS, which would pass for a normal end.
   ASSERT_TRUE(stream->setPosition(4990));
   char rest[10];
   EXPECT_FALSE(stream->read(10, rest));
   EXPECT_EQ(stream->getStatus(), Stream::IOError);
   archive->closeFile(stream);
}

TEST_F(ZipArchiveTest, DamagedDeflateDataFailsWithoutHanging)
{
   Capture capture;
   // Sample bytes are passed off as a deflate stream, so the inflater meets data no compressor
   // made; the read has to end with a failure that names the member.
   std::string bytes = writeRawArchive({{"garbage.bin", sampleBytes(3000, 6), U16(Zip::FileHeader::Deflated)}});
   ArchiveRef archive;
   ASSERT_TRUE(openMemory(archive, bytes));
   bool ok = true;
   readMember(archive.archive, "garbage.bin", 4096, ok);
   EXPECT_FALSE(ok);
   EXPECT_TRUE(capture.contains("garbage.bin")) << capture.all();
}

TEST_F(ZipArchiveTest, AesAndUnknownMethodsDoNotOpen)
{
   Capture capture;
   std::string bytes = writeRawArchive({{"aes.bin", "xxxxxxxxxxxxxxxx", 99, 1}});
   ArchiveRef archive;
   ASSERT_TRUE(openMemory(archive, bytes));
   EXPECT_EQ(archive->openFile("aes.bin"), nullptr);
   EXPECT_TRUE(capture.contains("ZipArchive::openFile - <no filename>: File aes.bin is AES encrypted, but AES is not "
                                "supported in this version."))
      << capture.all();
   // The member and its method are named whatever the verbose setting.
   const struct
   {
      const char* name;
      U16 method;
      const char* message;
   } methods[] = {{"shrunk.bin", 1, "Unsupported compression method (1) for file shrunk.bin (shrunk)"},
                  {"bzip2.bin", 12, "Unsupported compression method (12) for file bzip2.bin (bzip2)"},
                  {"lzma.bin", 14, "Unsupported compression method (14) for file lzma.bin (LZMA)"},
                  {"odd.bin", 77, "Unsupported compression method (77) for file odd.bin (unknown)"}};
   std::vector<RawMember> members;
   for (const auto& m : methods)
      members.push_back({m.name, "yyyy", m.method, 0});
   std::string others = writeRawArchive(members);
   ArchiveRef second;
   ASSERT_TRUE(openMemory(second, others));
   for (const auto& m : methods)
   {
      EXPECT_EQ(second->openFile(m.name), nullptr) << m.name;
      EXPECT_TRUE(capture.contains(std::string("ZipArchive::openFile - <no filename>: ") + m.message))
         << capture.all();
   }
}

TEST_F(ZipArchiveTest, TwoOpenMembersOfOneArchiveReadInTurns)
{
   std::string path = makeZip(folder, "turns.zip", sampleFiles(), {"-9"});
   ArchiveRef archive;
   ASSERT_TRUE(archive->openArchive(path.c_str()));
   const std::string& big = sampleFiles().at("data/big.bin");
   const std::string& leaf = sampleFiles().at("data/deeper/still/deeper/leaf.txt");
   Stream* first = archive->openFile("data/big.bin");
   Stream* second = archive->openFile("data/deeper/still/deeper/leaf.txt");
   ASSERT_TRUE(first && second);
   std::string a, b;
   char piece[7];
   // The small member ends after 715 turns of up to 7 bytes (714 times 7 is 4998, then 2), and the
   // large one reads on alone. If the two streams shared one position, each read would move the
   // other and the contents would mix.
   while (first->getPosition() < big.size() || second->getPosition() < leaf.size())
   {
      for (auto [stream, out, size] : {std::tuple{first, &a, big.size()}, std::tuple{second, &b, leaf.size()}})
      {
         U32 count = std::min<U32>(7, U32(size) - stream->getPosition());
         if (count == 0)
            continue;
         ASSERT_TRUE(stream->read(count, piece));
         out->append(piece, count);
      }
   }
   EXPECT_TRUE(a == big);
   EXPECT_TRUE(b == leaf);
   archive->closeFile(first);
   archive->closeFile(second);
}

TEST_F(ZipArchiveTest, ArchiveReleasedOrClosedWhileAMemberIsOpenLivesUntilItCloses)
{
   std::string path = makeZip(folder, "life.zip", sampleFiles(), {"-9"});
   const std::string& big = sampleFiles().at("data/big.bin");

   // Released by its owner: the member keeps it.
   Zip::ZipArchive* archive = new Zip::ZipArchive;
   ASSERT_TRUE(archive->openArchive(path.c_str()));
   Stream* member = archive->openFile("data/big.bin");
   ASSERT_NE(member, nullptr);
   // The open member holds its own reference, so this release does not destroy the archive. The
   // pointer is not used after it.
   archive->release();
   bool ok = true;
   EXPECT_TRUE(readInPieces(*member, 4096, ok) == big);
   EXPECT_TRUE(ok);
   delete member; // the last reference: the archive goes with it

   // Closed by its owner: nothing more opens, the open member reads on, and the close
   // completes when it is closed.
   ArchiveRef owned;
   ASSERT_TRUE(owned->openArchive(path.c_str()));
   member = owned->openFile("data/big.bin");
   ASSERT_NE(member, nullptr);
   owned->closeArchive();
   EXPECT_FALSE(owned->isOpen());
   EXPECT_EQ(owned->openFile("readme.txt"), nullptr);
   // A second open is refused as long as the member keeps the earlier close from completing; after
   // closeFile() below the same call succeeds.
   EXPECT_FALSE(owned->openArchive(path.c_str()));
   ok = true;
   EXPECT_TRUE(readInPieces(*member, 7, ok) == big);
   owned->closeFile(member);
   EXPECT_TRUE(owned->openArchive(path.c_str()));
   EXPECT_TRUE(owned->isOpen());
}

TEST_F(ZipArchiveTest, TruncatedArchivesFailCleanly)
{
   std::string path = makeZip(folder, "cut.zip", {{"a.txt", sampleBytes(300, 7)}, {"b.txt", "bee"}}, {"-9"});
   std::string whole = TempFolder::readFile(path);
   // The end record stands last and has no comment, so each shorter length cuts into it or removes
   // it. The steps begin with the empty file, and the whole length is left out because it would
   // open.
   for (size_t length = 0; length < whole.size(); length += 3)
   {
      std::string bytes = whole.substr(0, length);
      ArchiveRef archive;
      EXPECT_FALSE(openMemory(archive, bytes)) << length;
   }
}

TEST_F(ZipArchiveTest, RawArchivesPassTheZipProgramsOwnTest)
{
   // The record writers used by these tests produce archives that unzip accepts.
   std::string bytes = writeRawArchive({{"dir/a.txt", "alpha"}, {"b.txt", sampleBytes(1000, 8)}}, "comment");
   std::string path = folder.writeFile("raw.zip", bytes);
   EXPECT_EQ(runProgram(folder.path(), {"unzip", "-tq", path}), 0);
}

TEST_F(ZipArchiveTest, MemberNamedLikeAFolderKeepsThePathsBelowIt)
{
   // The plain member named a stands between two members below a folder of that name, so the tree
   // meets the name first as a folder, then as a file, then as a folder again, and has to keep
   // both.
   std::string bytes = writeRawArchive({{"a/b.txt", "below"}, {"a", "file a"}, {"a/c.txt", "also below"}});
   ArchiveRef archive;
   ASSERT_TRUE(openMemory(archive, bytes));
   bool ok = true;
   EXPECT_EQ(readMember(archive.archive, "a/b.txt", 7, ok), "below");
   EXPECT_EQ(readMember(archive.archive, "a", 7, ok), "file a");
   EXPECT_EQ(readMember(archive.archive, "a/c.txt", 7, ok), "also below");
   EXPECT_TRUE(ok);
}

namespace
{
// ---- Archives laid out byte by byte ------------------------------------------------------------

void putU16(std::string& out, U16 value)
{
   // Zip numbers are little-endian: 0x4B50 goes out as 50 4B, the letters PK.
   out += char(value & 0xFF);
   out += char(value >> 8);
}

void putU32(std::string& out, U32 value)
{
   putU16(out, U16(value & 0xFFFF));
   putU16(out, U16(value >> 16));
}

// One central-directory record of a hand-made archive: it may point anywhere and declare any
// sizes.
struct HandRecord
{
   std::string name;
   U32 offset;        // of its local header
   U32 storedSize;
   U32 size;
   U16 method = 0;
   U16 flags = 0;
   U32 crc = 0;
};

// Appends a local header of a stored member; extraLength is declared whatever follows.
void putLocalHeader(std::string& out, const std::string& name, const std::string& data, U16 extraLength = 0)
{
   // The fixed part comes to 30 bytes, a number overlapCases() relies on for its offsets:
   // signature, five 16-bit fields, CRC, two sizes and two lengths. The CRC and sizes are those of
   // the data handed in, whatever the directory says.
   putU32(out, Zip::FileHeader::Signature);
   putU16(out, 20);
   putU16(out, 0); // flags
   putU16(out, 0); // stored
   putU16(out, 0);
   putU16(out, 0);
   putU32(out, crcOf(data));
   putU32(out, U32(data.size()));
   putU32(out, U32(data.size()));
   putU16(out, U16(name.size()));
   // No extra bytes follow, so a length of 8 makes a reader count the next 8 bytes of data as the
   // extra field.
   putU16(out, extraLength);
   out += name;
}

// Appends a stored member (local header and data); its record, with the real sizes and CRC.
HandRecord putMember(std::string& out, const std::string& name, const std::string& data)
{
   // The offset is the length of the archive so far, so the record has to be made before the
   // header is appended.
   HandRecord record{name, U32(out.size()), U32(data.size()), U32(data.size()), 0, 0, crcOf(data)};
   putLocalHeader(out, name, data);
   out += data;
   return record;
}

// Appends the central directory of the records and the end record.
void putDirectory(std::string& out, const std::vector<HandRecord>& records)
{
   U32 start = U32(out.size());
   for (const HandRecord& record : records)
   {
      // A fixed part of 46 bytes, then the name. The flags, method, CRC, sizes and offset come
      // from the record as given, which lets a case contradict the local header.
      putU32(out, Zip::CentralDir::Signature);
      putU16(out, 20);
      putU16(out, 20);
      putU16(out, record.flags);
      putU16(out, record.method);
      putU16(out, 0);
      putU16(out, 0);
      putU32(out, record.crc);
      putU32(out, record.storedSize);
      putU32(out, record.size);
      putU16(out, U16(record.name.size()));
      putU16(out, 0); // extra field
      putU16(out, 0); // comment
      putU16(out, 0); // disk
      putU16(out, 0);
      putU32(out, 0);
      putU32(out, record.offset);
      out += record.name;
   }
   // Taken before the end record is appended, so it covers the directory's records alone.
   U32 size = U32(out.size()) - start;
   putU32(out, Zip::EndOfCentralDir::Signature);
   putU16(out, 0);
   putU16(out, 0);
   putU16(out, U16(records.size()));
   putU16(out, U16(records.size()));
   putU32(out, size);
   putU32(out, start);
   putU16(out, 0);
}

// One archive with the fate expected of its members: a member reads, or is refused while the
// directory is read and has no entry, or keeps its entry and is refused by openFile().
struct OverlapCase
{
   const char* what;
   std::string bytes;
   std::map<std::string, std::string> readable; // members that open, with their contents
   std::vector<std::string> refusedWithTheArchive;
   std::map<std::string, std::string> refusedWhenOpened; // with the end of the refusal
};

std::vector<OverlapCase> overlapCases()
{
   std::vector<OverlapCase> cases;
   {
      // Several records naming one local header: the data is counted once per name.
      std::string bytes;
      HandRecord a = putMember(bytes, "a.txt", "shared bytes");
      HandRecord b = a;
      b.name = "b.txt";
      HandRecord c = a;
      c.name = "c.txt";
      // The three records point at offset 0, the single header, so they claim the same bytes and
      // the overlap refuses them together. None is favoured as the rightful owner.
      putDirectory(bytes, {a, b, c});
      cases.push_back({"records sharing a local header", bytes, {}, {"a.txt", "b.txt", "c.txt"}, {}});
   }
   {
      // The stored data of the outer member holds the inner member, header and all.
      std::string bytes;
      HandRecord ok = putMember(bytes, "ok.txt", "honest");
      std::string inner;
      putLocalHeader(inner, "inner.bin", "inner data");
      inner += "inner data";
      HandRecord outer = putMember(bytes, "outer.bin", inner);
      // The offset skips the outer header's 30 bytes and the 9 of its name and so lands on the
      // inner header. ok.txt takes 42 bytes (30, 6 and 6), so outer.bin begins at 42 and inner.bin
      // at 81, within the 49 data bytes of the outer.
      HandRecord nested{"inner.bin", outer.offset + 30 + 9, 10, 10, 0, 0, crcOf("inner data")};
      putDirectory(bytes, {ok, outer, nested});
      cases.push_back({"a member inside another's data", bytes, {{"ok.txt", "honest"}}, {"outer.bin", "inner.bin"}, {}});
   }
   {
      // Declared sizes that reach into the central directory behind the data.
      std::string bytes;
      HandRecord ok = putMember(bytes, "ok.txt", "honest");
      HandRecord longer = putMember(bytes, "long.bin", "short");
      // Only 5 bytes stand between the header and the directory. The claim touches no other
      // member, so the archive opens with its entry, and openFile() refuses it.
      longer.storedSize = longer.size = 40;
      putDirectory(bytes, {ok, longer});
      cases.push_back({"data running into the directory",
                       bytes,
                       {{"ok.txt", "honest"}},
                       {},
                       {{"long.bin", "long.bin declares 40 bytes (40 stored); the stored bytes are more than the 5 "
                                     "the archive holds for them before its central directory; refused."}}});
   }
   {
      // A local header that declares an extra field the bytes do not have: its data would
      // begin inside the next member's local header, which only its own header tells.
      std::string bytes;
      HandRecord first{"first.bin", 0, 4, 4, 0, 0, crcOf("DATA")};
      // By the directory, first.bin ends at 30 + 9 + 4 = 43, exactly where second.txt begins, so
      // no overlap shows. Its own header adds 8 extra bytes: the data would begin at 47, past that
      // start, which leaves 0 bytes for it.
      putLocalHeader(bytes, "first.bin", "DATA", 8);
      bytes += "DATA";
      HandRecord second = putMember(bytes, "second.txt", "next member");
      putDirectory(bytes, {first, second});
      cases.push_back({"an extra field reaching into the next member",
                       bytes,
                       {{"second.txt", "next member"}},
                       {},
                       {{"first.bin", "first.bin declares 4 bytes (4 stored); the stored bytes are more than the 0 "
                                      "the archive holds for them before the next member; refused."}}});
   }
   return cases;
}
} // namespace

TEST_F(ZipArchiveTest, OverlappingMembersAreRefusedAndHonestOnesRead)
{
   for (OverlapCase& c : overlapCases())
   {
      Capture capture;
      ArchiveRef archive;
      ASSERT_TRUE(openMemory(archive, c.bytes)) << c.what;
      for (const std::string& name : c.refusedWithTheArchive)
      {
         EXPECT_TRUE(capture.contains("ZipArchive::readCentralDirectory - <no filename>: refused member " + name +
                                      ": its data overlaps another member's."))
            << c.what << ": " << name << "\n" << capture.all();
         EXPECT_EQ(archive->findFileInfo(name.c_str()), nullptr) << c.what << ": " << name;
      }
      for (const auto& [name, refusal] : c.refusedWhenOpened)
      {
         EXPECT_EQ(archive->openFile(name.c_str()), nullptr) << c.what << ": " << name;
         EXPECT_TRUE(capture.contains("ZipArchive::openFile - <no filename>: " + refusal))
            << c.what << ": " << name << "\n" << capture.all();
      }
      // Members refused with the archive have no entry, while those refused on opening do: the
      // third case has two entries, ok.txt and long.bin.
      EXPECT_EQ(archive->getEntries().size(), c.readable.size() + c.refusedWhenOpened.size()) << c.what;
      for (const auto& [name, contents] : c.readable)
      {
         bool ok = true;
         EXPECT_EQ(readMember(archive.archive, name, 7, ok), contents) << c.what << ": " << name;
         EXPECT_TRUE(ok) << c.what << ": " << name;
      }
      // Writing such an archive back would drop the refused members: it is not opened so.
      if (!c.refusedWithTheArchive.empty())
      {
         std::string path = folder.writeFile("overlap.zip", c.bytes);
         ArchiveRef writable;
         EXPECT_FALSE(writable->openArchive(path.c_str(), Zip::ZipArchive::ReadWrite)) << c.what;
      }
   }
}

TEST_F(ZipArchiveTest, HonestArchivesOfEveryLayoutOpenWhole)
{
   // Members back to back, with data descriptors, encrypted, folders and empty members: no
   // claim overlaps another.
   const std::vector<std::vector<std::string>> optionSets = {{"-0"}, {"-9"}, {"-9", "-fd"}, {"-P", "plumvext"}};
   FileSet files = sampleFiles();
   files["folder/"] = "";
   for (const auto& options : optionSets)
   {
      std::string path = makeZip(folder, "honest.zip", files, options);
      ASSERT_FALSE(path.empty());
      Capture capture;
      ArchiveRef archive;
      ASSERT_TRUE(archive->openArchive(path.c_str())) << options[0];
      // With -fd a data descriptor follows a member's data, and -P adds 12 bytes of encryption
      // header to the stored size; neither may be taken for an overlap.
      EXPECT_FALSE(capture.contains("overlaps")) << options[0] << capture.all();
      for (const auto& [name, contents] : sampleFiles())
      {
         bool ok = true;
         EXPECT_TRUE(readMember(archive.archive, name, 4096, ok) == contents) << options[0] << ": " << name;
         EXPECT_TRUE(ok) << options[0] << ": " << name;
      }
   }
}

TEST_F(ZipArchiveTest, SizeRefusalsSayWhatIsWrong)
{
   struct Case
   {
      const char* what;
      HandRecord record;
      std::string data;
      const char* message;
   };
   // The sizes are wrong by themselves, before a byte is read. An encrypted member holds at least
   // the 12-byte header; a stored one has equal sizes, unlike 5 and 9; and deflate expands at most
   // 1032 times, so 5 bytes give no more than 5160.
   const Case cases[] = {
      {"encrypted, shorter than its header", {"m.bin", 0, 3, 3, 0, 1}, "abc",
       "m.bin declares 3 bytes (3 stored); the stored bytes are fewer than the 12 of the encryption header; "
       "refused."},
      {"stored, sizes that disagree", {"m.bin", 0, 5, 9}, "12345",
       "m.bin declares 9 bytes (5 stored); the stored bytes hold 5; refused."},
      {"deflated beyond any ratio", {"m.bin", 0, 5, 4000000, 8}, "12345",
       "m.bin declares 4000000 bytes (5 stored); 5 deflated bytes inflate to at most 5160; refused."},
   };
   for (const Case& c : cases)
   {
      std::string bytes;
      // The local header gets the true length of the data, so the declared sizes in the messages
      // come from the directory record.
      putLocalHeader(bytes, c.record.name, c.data);
      bytes += c.data;
      putDirectory(bytes, {c.record});
      Capture capture;
      ArchiveRef archive;
      ASSERT_TRUE(openMemory(archive, bytes)) << c.what;
      EXPECT_EQ(archive->openFile("m.bin"), nullptr) << c.what;
      EXPECT_TRUE(capture.contains(std::string("ZipArchive::openFile - <no filename>: ") + c.message))
         << c.what << "\n" << capture.all();
   }
}

TEST_F(ZipArchiveTest, AesMemberIsRefusedAsAesWhateverItsSizes)
{
   // An AES member's sizes follow AES's layout (salt, check value and code), not the
   // traditional 12-byte header's: three stored bytes are refused as AES, not by size.
   for (U32 stored : {3u, 40u})
   {
      std::string data(stored, 'x');
      std::string bytes;
      putLocalHeader(bytes, "secret.bin", data);
      bytes += data;
      // Method 99 is the zip format's mark for AES, and flag 1 its encryption bit. Three stored
      // bytes would also break the 12-byte rule for encrypted members and 40 would not, yet both
      // give the same refusal.
      putDirectory(bytes, {{"secret.bin", 0, stored, 3, 99, 1}});
      Capture capture;
      ArchiveRef archive;
      ASSERT_TRUE(openMemory(archive, bytes));
      EXPECT_EQ(archive->openFile("secret.bin"), nullptr);
      EXPECT_TRUE(capture.contains("ZipArchive::openFile - <no filename>: File secret.bin is AES encrypted, but AES is "
                                   "not supported in this version."))
         << stored << "\n" << capture.all();
      // Size refusals contain the word "declares", so its absence shows that the method is judged
      // before the sizes.
      EXPECT_FALSE(capture.contains("declares")) << stored << "\n" << capture.all();
   }
}

TEST_F(ZipArchiveTest, CrcFailureOfAnExtractionLeavesTheDestinationAndSaysSo)
{
   // The manager has to exist before gResourceManager is used, and it outlives the archive, whose
   // block ends before destroy().
   ResourceManager::create();
   gResourceManager->setWritablePaths(folder.path().c_str());
   std::string destination = folder.writeFile("out/bad.txt", "kept");
   std::string bytes = writeRawArchive({{"bad.txt", "stored bytes", 0, 0, 0xDEADBEEF}});
   {
      ArchiveRef archive;
      ASSERT_TRUE(openMemory(archive, bytes));
      Capture capture;
      bool crcFailed = false;
      // The stored bytes do not match the declared CRC, so the call returns false and also sets
      // the flag, which tells the caller that the CRC was the cause.
      EXPECT_FALSE(archive->extractFile("bad.txt", destination.c_str(), &crcFailed));
      EXPECT_TRUE(crcFailed);
      // The old contents remain, so the failed data may not replace the destination before the CRC
      // is known.
      EXPECT_EQ(TempFolder::readFile(destination), "kept");
      bool exact = false;
      // Compares whole messages, since contains() would also accept the text inside a longer one.
      for (const std::string& message : capture.messages)
         exact = exact || message == "ZipArchive::extractFile - CRC failure extracting file bad.txt";
      EXPECT_TRUE(exact) << capture.all();
   }
   ResourceManager::destroy();
}
