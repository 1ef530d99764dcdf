// FileStream on a generated temporary tree: the 8192-byte window, reads and writes that bypass
// it, the end of the file, flushing, and a long run of mixed operations checked against a
// plain model of the file.
#include <gtest/gtest.h>

#include <string>

#include "core/fileStream.h"
#include "support/tempFolder.h"

namespace
{
// Each test drives one or more FileStream objects against files in a temporary folder and then
// compares two views: what the stream reports (status, position, size) and what
// TempFolder::readFile finds on disk. Reading the file while the stream is still open shows which
// bytes sit only in the buffer, and reading it after close shows that they were written back.
// Statuses are checked right after the call that sets them, because a later call replaces them.
// The last test repeats this with random operations, using a std::string as the expected file.
class FileStreamTest : public testing::Test
{
protected:
   // The low byte of i * 31 repeats every 256 bytes, so i >> 8 is added to make neighbouring
   // blocks differ: index 0 gives 0, index 256 gives 7936 + 1, which is 1 as a byte. Data taken
   // from the wrong window therefore does not compare equal.
   std::string pattern(U32 size) const
   {
      std::string bytes(size, 0);
      for (U32 i = 0; i < size; i++)
         bytes[i] = char(i * 31 + (i >> 8));
      return bytes;
   }

   TempFolder mFolder;
};

// A small deterministic generator for the mixed-operation run.
struct Lcg
{
   U32 state;
   U32 next(U32 limit)
   {
      // Unsigned arithmetic wraps modulo 2^32, which is the generator's modulus.
      state = state * 1664525u + 1013904223u;
      // The low bits of such a generator repeat after short periods, so the lowest eight are
      // dropped. The limit must not be 0.
      return (state >> 8) % limit;
   }
};
} // namespace

TEST_F(FileStreamTest, ANewStreamIsClosed)
{
   FileStream stream;
   EXPECT_EQ(stream.getStatus(), Stream::Closed);
   EXPECT_FALSE(stream.hasCapability(Stream::StreamRead | Stream::StreamWrite | Stream::StreamPosition));
   char byte;
   // The refused read also replaces the Closed status with IllegalCall.
   EXPECT_FALSE(stream.read(1, &byte));
   EXPECT_EQ(stream.getStatus(), Stream::IllegalCall);
}

TEST_F(FileStreamTest, OpenSetsTheCapabilities)
{
   std::string path = mFolder.writeFile("caps.bin", "x");
   struct Case
   {
      FileStream::AccessMode mode;
      U32 capabilities;
   } cases[] = {
      {FileStream::Read, Stream::StreamRead | Stream::StreamPosition},
      {FileStream::Write, Stream::StreamWrite | Stream::StreamPosition},
      {FileStream::ReadWrite, Stream::StreamRead | Stream::StreamWrite | Stream::StreamPosition},
      {FileStream::WriteAppend, Stream::StreamWrite | Stream::StreamPosition},
   };
   for (const Case& c : cases)
   {
      // A fresh stream for each mode keeps capabilities from carrying over from the previous case.
      FileStream stream;
      ASSERT_TRUE(stream.open(path.c_str(), c.mode));
      // Each bit is compared both ways, so a capability too many fails just as a missing one does.
      for (U32 bit : {Stream::StreamRead, Stream::StreamWrite, Stream::StreamPosition})
         EXPECT_EQ(stream.hasCapability(bit), (c.capabilities & bit) != 0) << c.mode << " bit " << bit;
   }
}

TEST_F(FileStreamTest, OpenFailureTakesTheFileStatus)
{
   FileStream stream;
   EXPECT_FALSE(stream.open((mFolder / "missing.bin").c_str(), FileStream::Read));
   EXPECT_EQ(stream.getStatus(), Stream::IOError);
   EXPECT_FALSE(stream.hasCapability(Stream::StreamRead));
   // A folder exists but cannot be opened as a file, and gives a different status from a missing
   // path.
   EXPECT_FALSE(stream.open(mFolder.path().c_str(), FileStream::Read));
   EXPECT_EQ(stream.getStatus(), Stream::UnknownError);
}

TEST_F(FileStreamTest, WrongDirectionIsAnIllegalCall)
{
   std::string path = mFolder.writeFile("dir.bin", "data");
   FileStream reader;
   ASSERT_TRUE(reader.open(path.c_str(), FileStream::Read));
   EXPECT_FALSE(reader.write(1, "x"));
   EXPECT_EQ(reader.getStatus(), Stream::IllegalCall);
   reader.close();

   FileStream writer;
   ASSERT_TRUE(writer.open(path.c_str(), FileStream::Write));
   char byte;
   EXPECT_FALSE(writer.read(1, &byte));
   EXPECT_EQ(writer.getStatus(), Stream::IllegalCall);
}

TEST_F(FileStreamTest, WritesThatLeaveTheWindowGoStraightToTheFile)
{
   std::string path = mFolder / "window.bin";
   FileStream stream;
   ASSERT_TRUE(stream.open(path.c_str(), FileStream::Write));
   // The new file is empty, so this position is far past its end.
   ASSERT_TRUE(stream.setPosition(8190));
   EXPECT_TRUE(stream.write(10, "0123456789"));
   // 8190 + 10 is past the window's end 8191: the bytes are on disk already.
   std::string onDisk = TempFolder::readFile(path);
   // 8190 bytes of gap plus the 10 written.
   ASSERT_EQ(onDisk.size(), 8200u);
   EXPECT_EQ(onDisk.substr(8190), "0123456789");

   ASSERT_TRUE(stream.setPosition(100));
   EXPECT_TRUE(stream.write(1, "B"));
   // Position 100 with one byte stays inside a window, so the disk still shows the zero from the
   // gap.
   EXPECT_EQ(TempFolder::readFile(path)[100], '\0');
   // The position already counts the byte that is only buffered.
   EXPECT_EQ(stream.getPosition(), 101u);
   stream.close();
   EXPECT_EQ(TempFolder::readFile(path)[100], 'B');
}

TEST_F(FileStreamTest, StreamSizeCountsBufferedBytesPastTheEnd)
{
   std::string path = mFolder.writeFile("grow.bin", "abc");
   FileStream stream;
   ASSERT_TRUE(stream.open(path.c_str(), FileStream::ReadWrite));
   ASSERT_TRUE(stream.setPosition(3));
   EXPECT_TRUE(stream.write(5, "defgh"));
   EXPECT_EQ(TempFolder::readFile(path), "abc");
   // Three bytes are on disk and five in the buffer from position 3, so the size is 3 + 5.
   EXPECT_EQ(stream.getStreamSize(), 8u);
   stream.close();
   EXPECT_EQ(TempFolder::readFile(path), "abcdefgh");
}

TEST_F(FileStreamTest, ReadsAcrossWindowsInOddPieces)
{
   std::string data = pattern(30000);
   std::string path = mFolder.writeFile("big.bin", data);
   FileStream stream;
   ASSERT_TRUE(stream.open(path.c_str(), FileStream::Read));
   EXPECT_EQ(stream.getStreamSize(), 30000u);
   std::string read;
   // The first four pieces add up to 8308 and so cross the 8192 mark, and 9000 is larger than a
   // whole window.
   U32 pieces[] = {1, 7, 8000, 300, 9000, 3, 4096, 5000};
   for (U32 i = 0; read.size() < data.size(); i++)
   {
      U32 size = pieces[i % 8];
      // Cuts the last piece so that the reads finish exactly at the end. One round takes 26407
      // bytes, the next 1 and 7 make 26415, and the following 8000 becomes 3585.
      if (read.size() + size > data.size())
         size = U32(data.size() - read.size());
      std::string piece(size, 0);
      ASSERT_TRUE(stream.read(size, piece.data())) << "at " << read.size();
      read += piece;
      EXPECT_EQ(stream.getPosition(), read.size());
   }
   EXPECT_EQ(read, data);
   char byte;
   // The read that ended exactly at the end succeeded; only asking for one more byte gives EOS.
   EXPECT_FALSE(stream.read(1, &byte));
   EXPECT_EQ(stream.getStatus(), Stream::EOS);
}

TEST_F(FileStreamTest, AShortReadFailsAtTheEnd)
{
   std::string path = mFolder.writeFile("short.bin", "0123456789");
   // In turn: a read that starts inside the data, one from the start, one larger than the window,
   // and one that starts at the end and gets nothing.
   struct Case
   {
      U32 start;
      U32 size;
   } cases[] = {{6, 10}, {0, 20}, {0, 9000}, {10, 1}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.start << "+" << c.size);
      FileStream stream;
      ASSERT_TRUE(stream.open(path.c_str(), FileStream::Read));
      stream.setPosition(c.start);
      std::string buffer(c.size, '#');
      // The read fails as a whole, yet the bytes that were there are delivered: start 6 with size
      // 10 puts "6789" into the buffer.
      EXPECT_FALSE(stream.read(c.size, buffer.data()));
      EXPECT_EQ(stream.getStatus(), Stream::EOS);
      EXPECT_EQ(buffer.substr(0, 10 - c.start), std::string("0123456789").substr(c.start));
      // Nothing more is read until the stream moves.
      char byte;
      EXPECT_FALSE(stream.read(1, &byte));
      // Moving the stream is what clears EOS.
      EXPECT_TRUE(stream.setPosition(2));
      EXPECT_EQ(stream.getStatus(), Stream::Ok);
      EXPECT_TRUE(stream.read(1, &byte));
      EXPECT_EQ(byte, '2');
   }
}

TEST_F(FileStreamTest, ReadingTheLastBufferedByteAfterTheEnd)
{
   std::string path = mFolder.writeFile("last.bin", "abc");
   FileStream stream;
   ASSERT_TRUE(stream.open(path.c_str(), FileStream::Read));
   char buffer[4];
   // Asks for one byte more than the file holds, which leaves the stream at EOS.
   EXPECT_FALSE(stream.read(4, buffer));
   // Index 2 is the last valid byte, where an end check that is off by one would refuse the read.
   ASSERT_TRUE(stream.setPosition(2));
   char byte;
   EXPECT_TRUE(stream.read(1, &byte));
   EXPECT_EQ(byte, 'c');
   EXPECT_FALSE(stream.read(1, &byte));
}

TEST_F(FileStreamTest, TypedReadsOverAFile)
{
   std::string path = mFolder / "typed.bin";
   {
      FileStream out;
      // 5000 values of 4 bytes make 20000 bytes, so the typed writes pass through more than two
      // windows. The stream is not closed by hand: leaving the scope has to write out the rest
      // before the file is read below.
      ASSERT_TRUE(out.open(path.c_str(), FileStream::Write));
      for (U32 i = 0; i < 5000; i++)
         ASSERT_TRUE(out.write(i * 3));
      out.writeString("done");
   }
   FileStream in;
   ASSERT_TRUE(in.open(path.c_str(), FileStream::Read));
   for (U32 i = 0; i < 5000; i++)
   {
      U32 value;
      ASSERT_TRUE(in.read(&value));
      ASSERT_EQ(value, i * 3);
   }
   char text[256];
   in.readString(text);
   EXPECT_STREQ(text, "done");
   // A value the failed read must leave alone.
   U32 value = 77;
   EXPECT_FALSE(in.read(&value));
   EXPECT_EQ(value, 77u);
}

TEST_F(FileStreamTest, ReopeningWritesTheBufferBack)
{
   std::string first = mFolder / "first.bin";
   std::string second = mFolder.writeFile("second.bin", "2");
   FileStream stream;
   ASSERT_TRUE(stream.open(first.c_str(), FileStream::Write));
   ASSERT_TRUE(stream.write(5, "saved"));
   // No close comes first, so open itself has to save the five buffered bytes to the first file.
   ASSERT_TRUE(stream.open(second.c_str(), FileStream::Read));
   EXPECT_EQ(TempFolder::readFile(first), "saved");
   char byte;
   EXPECT_TRUE(stream.read(1, &byte));
   // The byte comes from the second file and not from the old buffer.
   EXPECT_EQ(byte, '2');
}

TEST_F(FileStreamTest, AppendWritesAfterTheEnd)
{
   std::string path = mFolder.writeFile("append.txt", "one\r\n");
   {
      FileStream stream;
      ASSERT_TRUE(stream.open(path.c_str(), FileStream::WriteAppend));
      // "one\r\n" is five bytes long, and appending starts behind them.
      EXPECT_EQ(stream.getPosition(), 5u);
      EXPECT_TRUE(stream.writeLine("two"));
   }
   EXPECT_EQ(TempFolder::readFile(path), "one\r\ntwo\r\n");
}

TEST_F(FileStreamTest, CloseTwiceAndPositionsPast2GiB)
{
   std::string path = mFolder / "limits.bin";
   FileStream stream;
   ASSERT_TRUE(stream.open(path.c_str(), FileStream::Write));
   // 0x80000000 is 2147483648, one more than a signed 32-bit offset can hold.
   EXPECT_FALSE(stream.setPosition(0x80000000u));
   EXPECT_EQ(stream.getStatus(), Stream::UnknownError);
   stream.close();
   EXPECT_EQ(stream.getStatus(), Stream::Closed);
   // Closing a closed stream changes nothing.
   stream.close();
   EXPECT_EQ(stream.getStatus(), Stream::Closed);
}

TEST_F(FileStreamTest, MixedOperationsMatchAPlainModel)
{
   std::string path = mFolder / "mixed.bin";
   std::string model = pattern(20000);
   mFolder.writeFile("mixed.bin", model);
   FileStream stream;
   ASSERT_TRUE(stream.open(path.c_str(), FileStream::ReadWrite));
   U32 position = 0;
   // The fixed seed makes each run take the same steps, so a step number in a failure message can
   // be reached again.
   Lcg random{12345};
   for (U32 step = 0; step < 3000; step++)
   {
      SCOPED_TRACE(testing::Message() << "step " << step << " at " << position);
      // Sizes from single bytes to more than a window, so every path of the buffer runs.
      U32 sizes[] = {1, 4, 13, 700, 8192, 9000};
      U32 size = sizes[random.next(6)];
      switch (random.next(3))
      {
      case 0:
      {
         // Past the end too: a later write there fills the gap with zeros.
         position = random.next(U32(model.size()) + 100);
         EXPECT_TRUE(stream.setPosition(position));
         break;
      }
      case 1:
      {
         std::string bytes(size, 0);
         for (char& c : bytes)
            c = char(random.next(256));
         ASSERT_TRUE(stream.write(size, bytes.data()));
         // Mirrors the file: a write beyond the end first fills the gap with zeros. It also keeps
         // position within the model, which the subtraction below and replace both need.
         if (position > model.size())
            model.resize(position, '\0');
         // Replaces only what exists and lets the string grow for the rest. With 20000 bytes,
         // position 19990 and size 13, ten bytes are replaced and the model ends at 20003.
         model.replace(position, std::min<size_t>(size, model.size() - position), bytes);
         position += size;
         break;
      }
      default:
      {
         std::string bytes(size, 0);
         // A read that ends exactly at the end still fits.
         bool fits = position + size <= model.size();
         EXPECT_EQ(stream.read(size, bytes.data()), fits);
         if (fits)
         {
            EXPECT_EQ(bytes, model.substr(position, size));
            position += size;
         }
         else
         {
            EXPECT_EQ(stream.getStatus(), Stream::EOS);
            // Move on from a known place.
            position = random.next(U32(model.size()));
            ASSERT_TRUE(stream.setPosition(position));
         }
         break;
      }
      }
      // Checking after each step reports the first difference where it arises, not thousands of
      // steps later.
      ASSERT_EQ(stream.getPosition(), position);
      ASSERT_EQ(stream.getStreamSize(), model.size());
   }
   // The last writes may still be buffered, so the file is compared only after closing.
   stream.close();
   EXPECT_EQ(TempFolder::readFile(path), model);
}
