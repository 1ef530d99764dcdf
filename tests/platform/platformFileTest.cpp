// File on a generated temporary tree: access modes, sharing, reads at the end, positions, the
// stored status after failures, and the 2 GiB limit.
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/platformFile.h"
#include "support/tempFolder.h"
#include "support/consoleCapture.h"

namespace
{
// Each test gets a temporary folder of its own, so file names can repeat between tests without one
// test seeing another's files or locks.
class FileTest : public testing::Test
{
protected:
   TempFolder mFolder;
};

// Makes a sparse file of the given size.
void makeSparseFile(const std::string& path, off_t size)
{
   // ftruncate sets the length without writing data, so a file of 2 GiB costs almost no disk space
   // on file systems with sparse files. A failed ASSERT leaves only this helper, not the calling
   // test, though it still marks the test as failed.
   int handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
   ASSERT_GE(handle, 0);
   ASSERT_EQ(ftruncate(handle, size), 0);
   ::close(handle);
}
} // namespace

// With no file open, each operation answers Closed, and size and position read as 0. None of the
// calls may crash or turn the status into an error.
TEST_F(FileTest, ANewFileIsClosed)
{
   File file;
   EXPECT_EQ(file.getStatus(), File::Closed);
   EXPECT_EQ(file.getSize(), 0u);
   EXPECT_EQ(file.getPosition(), 0u);
   EXPECT_FALSE(file.hasCapability(File::FileRead));
   EXPECT_EQ(file.close(), File::Closed);
   char byte;
   EXPECT_EQ(file.read(1, &byte), File::Closed);
   EXPECT_EQ(file.write(1, "x"), File::Closed);
   EXPECT_EQ(file.setPosition(0), File::Closed);
}

// The order of the cases matters: Write comes first because it creates the file that Read then
// needs.
TEST_F(FileTest, ModesGiveTheirCapabilities)
{
   std::string path = mFolder / "modes.bin";
   struct Case
   {
      File::AccessMode mode;
      bool canRead;
      bool canWrite;
   } cases[] = {
      {File::Write, false, true},
      {File::Read, true, false},
      {File::ReadWrite, true, true},
      {File::WriteAppend, false, true},
   };
   for (const Case& c : cases)
   {
      // Declared inside the loop so each file is closed before the next opens; a writer still open
      // would make the next open fail.
      File file;
      ASSERT_EQ(file.open(path.c_str(), c.mode), File::Ok) << c.mode;
      EXPECT_EQ(file.hasCapability(File::FileRead), c.canRead) << c.mode;
      EXPECT_EQ(file.hasCapability(File::FileWrite), c.canWrite) << c.mode;
   }
}

// A missing file or folder gives IOError, while a path that is a folder, empty or null gives
// UnknownError. The same object is used throughout, so a failed open must not block the next
// attempt.
TEST_F(FileTest, OpeningFailuresMapToTheirStatus)
{
   File file;
   EXPECT_EQ(file.open((mFolder / "missing.bin").c_str(), File::Read), File::IOError);
   EXPECT_EQ(file.getStatus(), File::IOError);
   EXPECT_EQ(file.open((mFolder / "no/such/folder.bin").c_str(), File::Write), File::IOError);
   EXPECT_EQ(file.open(mFolder.path().c_str(), File::Read), File::UnknownError);
   EXPECT_EQ(file.open("", File::Read), File::UnknownError);
   EXPECT_EQ(file.open(nullptr, File::Read), File::UnknownError);
   EXPECT_FALSE(file.hasCapability(File::FileRead));
}

TEST_F(FileTest, WriteCreatesAndTruncates)
{
   std::string path = mFolder.writeFile("old.txt", "old contents");
   File file;
   ASSERT_EQ(file.open(path.c_str(), File::Write), File::Ok);
   // Size 0 before any write shows that the old contents go when the file is opened, not at the
   // first write.
   EXPECT_EQ(file.getSize(), 0u);
   U32 written = 0;
   EXPECT_EQ(file.write(3, "new", &written), File::Ok);
   EXPECT_EQ(written, 3u);
   // Closed before reading back, so the check sees the finished file.
   file.close();
   EXPECT_EQ(TempFolder::readFile(path), "new");
}

TEST_F(FileTest, WriteAppendAddsAtTheEnd)
{
   std::string path = mFolder.writeFile("log.txt", "one ");
   File file;
   ASSERT_EQ(file.open(path.c_str(), File::WriteAppend), File::Ok);
   // The position starts at the end of the existing text: "one " has 4 characters.
   EXPECT_EQ(file.getPosition(), 4u);
   EXPECT_EQ(file.write(3, "two"), File::Ok);
   file.close();
   EXPECT_EQ(TempFolder::readFile(path), "one two");

   // Append creates a missing file and starts at 0. The same object is opened again after its
   // close().
   ASSERT_EQ(file.open((mFolder / "fresh.txt").c_str(), File::WriteAppend), File::Ok);
   EXPECT_EQ(file.getPosition(), 0u);
}

TEST_F(FileTest, ReadWriteKeepsTheContents)
{
   std::string path = mFolder.writeFile("rw.txt", "abcdef");
   File file;
   ASSERT_EQ(file.open(path.c_str(), File::ReadWrite), File::Ok);
   EXPECT_EQ(file.setPosition(2), File::Ok);
   EXPECT_EQ(file.write(2, "XY"), File::Ok);
   // The write left the position at 4, so it must go back to 0 to read the whole text.
   EXPECT_EQ(file.setPosition(0), File::Ok);
   char buffer[6];
   // Reading exactly to the last byte is still Ok; EOS comes only when fewer bytes are there than
   // asked for.
   EXPECT_EQ(file.read(6, buffer), File::Ok);
   EXPECT_EQ(std::string(buffer, 6), "abXYef");
}

TEST_F(FileTest, ReadPastTheEndFillsWhatIsThereAndStops)
{
   std::string path = mFolder.writeFile("ten.bin", "0123456789");
   File file;
   ASSERT_EQ(file.open(path.c_str(), File::Read), File::Ok);
   EXPECT_EQ(file.getSize(), 10u);
   ASSERT_EQ(file.setPosition(6), File::Ok);
   char buffer[10] = {};
   // Starts at a wrong value, so a read that failed to set the count would show.
   U32 count = 99;
   // From position 6 of 10, only 4 bytes are left of the 10 asked for. They are delivered, and the
   // status becomes EOS, so a caller must use the count even when the result isn't Ok.
   EXPECT_EQ(file.read(10, buffer, &count), File::EOS);
   EXPECT_EQ(count, 4u);
   EXPECT_EQ(std::string(buffer, 4), "6789");
   // Nothing is read after the end of the stream.
   EXPECT_EQ(file.read(1, buffer, &count), File::EOS);
   EXPECT_EQ(count, 0u);
   // Moving back makes the file readable again.
   EXPECT_EQ(file.setPosition(0), File::Ok);
   EXPECT_EQ(file.read(2, buffer), File::Ok);
   // Reading zero bytes in the middle of the file is allowed and stays Ok.
   EXPECT_EQ(file.read(0, buffer), File::Ok);
}

TEST_F(FileTest, SetPositionReportsTheEnd)
{
   std::string path = mFolder.writeFile("five.bin", "01234");
   File file;
   ASSERT_EQ(file.open(path.c_str(), File::Read), File::Ok);
   // Position 5 in a 5-byte file is just past the last byte, so it reports EOS, while 4 is the
   // last readable one. EOS is not an error: the next move back gives Ok again.
   EXPECT_EQ(file.setPosition(5), File::EOS);
   EXPECT_EQ(file.setPosition(4), File::Ok);
   EXPECT_EQ(file.getPosition(), 4u);
   // With false as second argument the offset counts from the current position: 4 - 2 is 2, and
   // then 2 + 3 is 5, the end.
   EXPECT_EQ(file.setPosition(-2, false), File::Ok);
   EXPECT_EQ(file.getPosition(), 2u);
   EXPECT_EQ(file.setPosition(3, false), File::EOS);
   // A position far beyond the end is accepted too and reports EOS rather than an error.
   EXPECT_EQ(file.setPosition(100), File::EOS);
}

TEST_F(FileTest, AFailureStaysUntilTheFileIsOpenedAgain)
{
   std::string path = mFolder.writeFile("sticky.bin", "0123");
   File file;
   ASSERT_EQ(file.open(path.c_str(), File::Read), File::Ok);
   // A negative absolute position is an error. Unlike EOS it sticks: the read and the valid move
   // below return the same stored status, and the size reads as 0. Only open() clears it.
   EXPECT_EQ(file.setPosition(-1), File::UnknownError);
   char byte;
   EXPECT_EQ(file.read(1, &byte), File::UnknownError);
   EXPECT_EQ(file.setPosition(0), File::UnknownError);
   EXPECT_EQ(file.getSize(), 0u);
   ASSERT_EQ(file.open(path.c_str(), File::Read), File::Ok);
   EXPECT_EQ(file.read(1, &byte), File::Ok);
   EXPECT_EQ(byte, '0');
}

// The direction is fixed by the mode given to open(), and using the other one is an error rather
// than a read or write of nothing.
TEST_F(FileTest, WrongDirectionIsRefused)
{
   std::string path = mFolder.writeFile("dir.bin", "data");
   File reader;
   ASSERT_EQ(reader.open(path.c_str(), File::Read), File::Ok);
   EXPECT_EQ(reader.write(1, "x"), File::UnknownError);
   // The reader has to be closed first, since a file open for reading refuses a writer.
   reader.close();

   File writer;
   ASSERT_EQ(writer.open(path.c_str(), File::Write), File::Ok);
   char byte;
   EXPECT_EQ(writer.read(1, &byte), File::UnknownError);
}

// Any number of readers may share a file, but a writer needs it alone. Two readers open together,
// the writer is refused while they are open, and once it holds the file both a reader and an
// appending writer are refused.
TEST_F(FileTest, WritersAreNotShared)
{
   std::string path = mFolder.writeFile("shared.bin", "data");
   File reader1, reader2, writer;
   ASSERT_EQ(reader1.open(path.c_str(), File::Read), File::Ok);
   EXPECT_EQ(reader2.open(path.c_str(), File::Read), File::Ok);
   // The hold on the file must be obtained before truncating; otherwise a refused open would
   // already have destroyed the data, which the next check looks for.
   EXPECT_EQ(writer.open(path.c_str(), File::Write), File::IOError);
   // The refused writer did not truncate the file.
   EXPECT_EQ(TempFolder::readFile(path), "data");
   reader1.close();
   reader2.close();
   ASSERT_EQ(writer.open(path.c_str(), File::ReadWrite), File::Ok);
   EXPECT_EQ(reader1.open(path.c_str(), File::Read), File::IOError);
   EXPECT_EQ(reader2.open(path.c_str(), File::WriteAppend), File::IOError);
}

TEST_F(FileTest, OpeningAgainClosesTheFirstFile)
{
   std::string first = mFolder.writeFile("first.bin", "1");
   std::string second = mFolder.writeFile("second.bin", "22");
   File file;
   ASSERT_EQ(file.open(first.c_str(), File::Write), File::Ok);
   // No close() in between: open() itself must let go of the first file before taking the second.
   ASSERT_EQ(file.open(second.c_str(), File::Read), File::Ok);
   EXPECT_EQ(file.getSize(), 2u);
   // The first file's exclusive hold is gone.
   File other;
   // Opening for writing needs the file alone, so success here shows that the hold was released
   // while the first object is still in use.
   EXPECT_EQ(other.open(first.c_str(), File::Write), File::Ok);
}

TEST_F(FileTest, CloseEndsTheFile)
{
   std::string path = mFolder.writeFile("close.bin", "x");
   File file;
   ASSERT_EQ(file.open(path.c_str(), File::Read), File::Ok);
   EXPECT_EQ(file.close(), File::Closed);
   EXPECT_EQ(file.getStatus(), File::Closed);
   // Closing twice is harmless and gives the same answer.
   EXPECT_EQ(file.close(), File::Closed);
   EXPECT_FALSE(file.hasCapability(File::FileRead));
}

TEST_F(FileTest, WriteOfNothingKeepsTheStatus)
{
   std::string path = mFolder.writeFile("empty.bin", "ab");
   File file;
   ASSERT_EQ(file.open(path.c_str(), File::ReadWrite), File::Ok);
   // Moving to position 2 of a 2-byte file sets EOS, a status the empty write below must leave
   // unchanged.
   ASSERT_EQ(file.setPosition(2), File::EOS);
   EXPECT_EQ(file.write(0, "x"), File::EOS);
   // A real write at the end extends the file from 2 to 3 bytes and turns EOS back into Ok.
   EXPECT_EQ(file.write(1, "c"), File::Ok);
   EXPECT_EQ(file.getSize(), 3u);
}

TEST_F(FileTest, FilesOf2GiBAndMoreAreRefused)
{
   std::string path = mFolder / "huge.bin";
   // The cast comes before the addition, so the sum is worked out in the wider file-offset type.
   // The result is one byte over the largest size File accepts.
   makeSparseFile(path, off_t(File::MaxSize) + 1);
   File file;
   startConsoleCapture();
   // Refused when opened, with a console message giving the reason. Each capture is taken before
   // the next starts, so both modes are checked for their own message.
   EXPECT_EQ(file.open(path.c_str(), File::Read), File::UnknownError);
   EXPECT_NE(takeConsoleCapture().find("larger than 2 GiB"), std::string::npos);
   startConsoleCapture();
   EXPECT_EQ(file.open(path.c_str(), File::ReadWrite), File::UnknownError);
   EXPECT_NE(takeConsoleCapture().find("larger than 2 GiB"), std::string::npos);
   // Write truncates first, so the file is usable again.
   EXPECT_EQ(file.open(path.c_str(), File::Write), File::Ok);
}

TEST_F(FileTest, GrowingPast2GiBIsRefused)
{
   std::string path = mFolder / "grow.bin";
   File file;
   ASSERT_EQ(file.open(path.c_str(), File::Write), File::Ok);
   // Moving past the end of an empty file is allowed and doesn't make it longer by itself.
   ASSERT_EQ(file.setPosition(S32_MAX - 4), File::EOS);
   startConsoleCapture();
   // 10 bytes from S32_MAX - 4 would end at S32_MAX + 6, past the limit. The write is refused as a
   // whole: the file is still empty below, so not even the bytes that would fit were written.
   EXPECT_EQ(file.write(10, "0123456789"), File::UnknownError);
   EXPECT_NE(takeConsoleCapture().find("2 GiB"), std::string::npos);
   file.close();
   EXPECT_EQ(TempFolder::readFile(path).size(), 0u);

   // Opened again because the refused write left a lasting error status.
   ASSERT_EQ(file.open(path.c_str(), File::Write), File::Ok);
   ASSERT_EQ(file.setPosition(S32_MAX), File::EOS);
   startConsoleCapture();
   // S32_MAX itself is still a valid position; one step further would not fit a signed 32-bit
   // value and must be refused instead of wrapping to a negative one.
   EXPECT_EQ(file.setPosition(1, false), File::UnknownError);
   // Ends the capture; the text itself is not checked here.
   takeConsoleCapture();
}
