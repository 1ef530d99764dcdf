// ResizeFilterStream: a window into another stream, and the forwarding of FilterStream.
#include <gtest/gtest.h>

#include <string>

#include "core/memStream.h"
#include "core/resizeFilterStream.h"

namespace
{
// Runs ResizeFilterStream over a 20-byte read-only MemStream holding the letters a to t, so a
// byte's letter tells its offset in the inner stream. Each test attaches the inner stream first
// and then mostly narrows it with setStreamOffset. From there, positions and sizes count from the
// window's start.
class ResizeFilterStreamTest : public testing::Test
{
protected:
   ResizeFilterStreamTest() : mInner(20, mBytes, true, false)
   {
      // mInner already holds the address of mBytes; filling the array here is early enough because
      // nothing reads before the body ends.
      for (U32 i = 0; i < 20; i++)
         mBytes[i] = char('a' + i);
   }

   char mBytes[20];
   MemStream mInner;
   ResizeFilterStream mWindow;
};
} // namespace

TEST_F(ResizeFilterStreamTest, AttachCoversTheWholeStreamUntilAWindowIsSet)
{
   EXPECT_EQ(mWindow.getStatus(), Stream::Closed);
   EXPECT_EQ(mWindow.getStream(), nullptr);
   EXPECT_TRUE(mWindow.attachStream(&mInner));
   EXPECT_EQ(mWindow.getStream(), &mInner);
   EXPECT_EQ(mWindow.getStreamSize(), 20u);
   EXPECT_EQ(mWindow.getPosition(), 0u);
   // Attaching alone leaves the status at EOS, although 20 bytes are in view; setStreamOffset is
   // what turns it to Ok.
   EXPECT_EQ(mWindow.getStatus(), Stream::EOS);
   EXPECT_FALSE(mWindow.attachStream(nullptr));
}

TEST_F(ResizeFilterStreamTest, ReadingPastTheWindowReadsWhatIsInIt)
{
   ASSERT_TRUE(mWindow.attachStream(&mInner));
   ASSERT_TRUE(mWindow.setStreamOffset(10, 5));
   EXPECT_EQ(mWindow.getStatus(), Stream::Ok);
   // Parks the inner stream outside the window, to show that a window read starts from its own
   // position and puts the inner one back to 3.
   ASSERT_TRUE(mInner.setPosition(3));
   char out[8] = {};
   // Offsets 10 to 14 hold k to o. Asking for 8 returns false, yet the 5 available bytes are
   // delivered.
   EXPECT_FALSE(mWindow.read(8, out));
   EXPECT_EQ(std::string(out, 5), "klmno");
   EXPECT_EQ(mWindow.getStatus(), Stream::EOS);
   EXPECT_EQ(mWindow.getPosition(), 5u);
   EXPECT_EQ(mInner.getPosition(), 3u);
   // At the window's end nothing more comes.
   EXPECT_FALSE(mWindow.read(1, out));
   EXPECT_EQ(mWindow.getStatus(), Stream::EOS);
}

TEST_F(ResizeFilterStreamTest, ReadsInsideTheWindow)
{
   ASSERT_TRUE(mWindow.attachStream(&mInner));
   ASSERT_TRUE(mWindow.setStreamOffset(2, 6));
   char out[4] = {};
   EXPECT_TRUE(mWindow.read(4, out));
   EXPECT_EQ(std::string(out, 4), "cdef");
   EXPECT_TRUE(mWindow.read(2, out));
   EXPECT_EQ(std::string(out, 2), "gh");
   EXPECT_EQ(mWindow.getPosition(), 6u);
   // Position 1 in a window starting at 2 is inner offset 3, the letter d.
   EXPECT_TRUE(mWindow.setPosition(1));
   EXPECT_TRUE(mWindow.read(1, out));
   EXPECT_EQ(out[0], 'd');
   EXPECT_TRUE(mWindow.read(0, out));
   EXPECT_EQ(mWindow.getStreamSize(), 6u);
}

TEST_F(ResizeFilterStreamTest, SetStreamOffsetChecksTheWindow)
{
   EXPECT_FALSE(mWindow.setStreamOffset(0, 1));
   ASSERT_TRUE(mWindow.attachStream(&mInner));
   // The start must lie inside the stream even for an empty window, so 20+0 fails while 10+0
   // passes. 15+6 ends at 21, one too far. 0xFFFFFFF0 + 0x20 wraps to 0x10 in 32 bits, so a plain
   // sum would seem to fit.
   struct Case
   {
      U32 start, size;
      bool accepted;
   } cases[] = {
      {0, 20, true}, {19, 1, true}, {10, 0, true}, {20, 0, false}, {15, 6, false}, {0xFFFFFFF0u, 0x20, false},
   };
   for (const Case& c : cases)
      EXPECT_EQ(mWindow.setStreamOffset(c.start, c.size), c.accepted) << c.start << "+" << c.size;
   ASSERT_TRUE(mWindow.setStreamOffset(10, 0));
   EXPECT_EQ(mWindow.getStatus(), Stream::EOS);
}

TEST_F(ResizeFilterStreamTest, SetPositionStopsAtTheWindowsEnd)
{
   EXPECT_FALSE(mWindow.setPosition(0));
   EXPECT_EQ(mWindow.getPosition(), 0u);
   ASSERT_TRUE(mWindow.attachStream(&mInner));
   ASSERT_TRUE(mWindow.setStreamOffset(4, 4));
   EXPECT_TRUE(mWindow.setPosition(3));
   EXPECT_EQ(mWindow.getPosition(), 3u);
   // A position past the end reports failure but still moves, to the window's size of 4.
   EXPECT_FALSE(mWindow.setPosition(9));
   EXPECT_EQ(mWindow.getPosition(), 4u);
}

TEST_F(ResizeFilterStreamTest, WritingIsRefusedAndCapabilitiesAreTheInnerStreams)
{
   ASSERT_TRUE(mWindow.attachStream(&mInner));
   EXPECT_FALSE(mWindow.write(1, "x"));
   EXPECT_EQ(mBytes[0], 'a');
   EXPECT_TRUE(mWindow.hasCapability(Stream::StreamRead));
   EXPECT_FALSE(mWindow.hasCapability(Stream::StreamWrite));
}

TEST_F(ResizeFilterStreamTest, DetachForgetsTheStream)
{
   ASSERT_TRUE(mWindow.attachStream(&mInner));
   ASSERT_TRUE(mWindow.setStreamOffset(2, 3));
   // Detaching also drops the window, so size and position go back to 0 rather than keeping the 3
   // bytes set above.
   mWindow.detachStream();
   EXPECT_EQ(mWindow.getStatus(), Stream::Closed);
   EXPECT_EQ(mWindow.getStream(), nullptr);
   EXPECT_EQ(mWindow.getStreamSize(), 0u);
   EXPECT_EQ(mWindow.getPosition(), 0u);
   char out;
   EXPECT_FALSE(mWindow.read(1, &out));
   EXPECT_FALSE(mWindow.hasCapability(Stream::StreamRead));
}
