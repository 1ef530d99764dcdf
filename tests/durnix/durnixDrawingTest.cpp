// Immediate mode and vertex arrays through the library: the batch cut, primitives split across
// buffers, the line loop, colours, client arrays and the locked range, read back from the
// device trace and from the presented frame.
#include "durnixFixture.h"

#include <cstdio>
#include <functional>

namespace
{
// Each name here becomes a member of Drawing through the macro passed as X, so a function a test
// needs is added to this list and nowhere else.
#define DRAWING_FUNCTIONS(X)                                                                                         \
   X(glBegin) X(glEnd) X(glVertex2f) X(glVertex2i) X(glVertex3f) X(glRecti) X(glColor3f) X(glColor4f) X(glColor3i)  \
   X(glColor4ub) X(glArrayElement) X(glVertexPointer) X(glColorPointer) X(glTexCoordPointer) X(glNormalPointer)     \
   X(glEnableClientState) X(glDisableClientState) X(glDrawArrays) X(glDrawElements) X(glLockArraysEXT)             \
   X(glUnlockArraysEXT) X(glReadPixels) X(glPixelStorei)

struct Drawing
{
// The member takes its pointer type from the global declaration of the same name. Its initialiser
// runs while the fixture is being constructed, before SetUp.
#define DRAWING_MEMBER(name) decltype(&::name) name = GL_FUNCTION(name);
   DRAWING_FUNCTIONS(DRAWING_MEMBER)
#undef DRAWING_MEMBER
};

class DurnixDrawingTest : public DurnixLibraryTest
{
protected:
   void SetUp() override
   {
      DurnixLibraryTest::SetUp();
      create();
      gl().glMatrixMode(GL_PROJECTION);
      // One GL unit is one pixel of the 640 x 480 window, so tests can give vertices as pixel
      // positions and pass the same numbers to pixelAt.
      gl().glOrtho(0, 640, 0, 480, -1, 1);
      gl().glMatrixMode(GL_MODELVIEW);
      // Both logs are emptied last, so that what the setup itself wrote does not enter the exact
      // comparisons and counts of the tests.
      traceLines.clear();
      debugText.clear();
   }

   // The DrawPrimitive lines of the trace.
   std::vector<std::string> draws()
   {
      std::vector<std::string> lines;
      for (const std::string& line : traceLines)
         if (line.compare(0, 14, "DrawPrimitive(") == 0)
            lines.push_back(line);
      return lines;
   }

   // Primitives drawn in all, and the largest draw's vertex reach.
   U64 primitivesDrawn()
   {
      // Sums the third argument of every recorded draw, so the total stays the same however many
      // draws a batch was cut into.
      U64 total = 0;
      for (const std::string& line : draws())
      {
         U32 type, start, count;
         sscanf(line.c_str(), "DrawPrimitive(%u, %u, %u)", &type, &start, &count);
         total += count;
      }
      return total;
   }

   // The window's pixel at GL position (x, y) once the frame is presented, without its unused byte.
   U32 pixelAt(S32 x, S32 y)
   {
      gl().wglSwapBuffers(&dc);
      gl().glFinish();
      // The frame is stored from the top row down while GL counts rows from the bottom: y = 320 is
      // row 159.
      return frame[size_t(479 - y) * 640 + size_t(x)] & 0xFFFFFF;
   }

   Drawing d;
};

TEST_F(DurnixDrawingTest, TriangleBatchIsCutAfterAWholeTriangleAndGoesOnInADiscardedBuffer)
{
   d.glBegin(GL_TRIANGLES);
   // 16260 vertices are 5420 triangles. Vertex 16256 is the third of its triangle, so the cut
   // waits for 16257 = 3 * 5419, leaving three vertices for the second draw.
   for (U32 i = 0; i < 16260; i++)
      d.glVertex2f(F32(i % 3), F32(i % 2));
   d.glEnd();
   // The first vertex at or past 16256 that starts a triangle is 16257: the batch is cut there.
   EXPECT_EQ(draws(), (std::vector<std::string>{"DrawPrimitive(4, 0, 5419)", "DrawPrimitive(4, 0, 1)"}));
   // 0x2000 is Direct3D's discard flag. Both draws start at vertex 0, and exactly one lock of this
   // form is expected in the whole batch.
   EXPECT_EQ(countTrace("Lock(0, 0, 0x2000)"), 1u);
}

TEST_F(DurnixDrawingTest, StripsFansAndLoopsLongerThanABufferAreDrawnWhole)
{
   struct Case
   {
      GLenum mode;
      U32 vertices;
      U64 primitives;
   };
   // The counts are in device primitives, a quad being two triangles: 20000 quad strip vertices
   // make 9999 quads or 19998 triangles, and 20000 separate ones make 5000 quads or 10000
   // triangles. The line loop has one line more than the strip, the closing one. A cut that failed
   // to carry over the shared vertices would make the sum fall short.
   const Case cases[] = {
      {GL_TRIANGLE_STRIP, 20000, 19998}, {GL_QUAD_STRIP, 20000, 19998}, {GL_TRIANGLE_FAN, 20000, 19998},
      {GL_POLYGON, 40000, 39998},        {GL_LINE_STRIP, 20000, 19999}, {GL_LINE_LOOP, 20000, 20000},
      {GL_QUADS, 20000, 10000},          {GL_LINES, 20000, 10000},
   };
   for (const Case& test : cases)
   {
      traceLines.clear();
      d.glBegin(test.mode);
      for (U32 i = 0; i < test.vertices; i++)
         d.glVertex2f(F32(i % 7), F32(i % 5));
      d.glEnd();
      EXPECT_EQ(primitivesDrawn(), test.primitives) << std::hex << test.mode;
      // Every lock must have been released by glEnd. The capital L keeps "Lock(" from matching
      // inside "Unlock()".
      EXPECT_EQ(countTrace("Lock(") - countTrace("Unlock()"), 0u);
   }
}

TEST_F(DurnixDrawingTest, LineLoopClosesOnItsFirstVertexWhoseColourStaysCurrent)
{
   d.glBegin(GL_LINE_LOOP);
   d.glColor3f(0, 1, 0);
   d.glVertex2i(100, 100);
   d.glColor3f(0, 0, 1);
   d.glVertex2i(200, 100);
   d.glVertex2i(200, 200);
   d.glEnd();
   // Type 3 is a line strip. Its three lines use four vertices, the fourth repeating the first,
   // which is why the rectangle below starts at vertex 4.
   EXPECT_EQ(draws(), std::vector<std::string>{"DrawPrimitive(3, 0, 3)"});
   // The colour of the first vertex is current again: a rectangle drawn now is green.
   d.glRecti(300, 300, 340, 340);
   EXPECT_EQ(draws().back(), "DrawPrimitive(6, 4, 2)");
   EXPECT_EQ(pixelAt(320, 320), 0x00FF00u);
}

TEST_F(DurnixDrawingTest, ColoursAreClampedAndIntegerColoursLimitedToAByte)
{
   struct Case
   {
      std::function<void()> setColor;
      U32 expected;
   };
   // Integer colours count as byte values: 300 is held at 255, -5 at 0, and 128 gives 0x80. Float
   // colours are clamped to 0..1 and then scaled, 0.5 (127.5) rounding up to 0x80.
   const Case cases[] = {
      {[&] { d.glColor3i(300, 0, 0); }, 0xFF0000},
      {[&] { d.glColor3i(-5, 128, 255); }, 0x0080FF},
      {[&] { d.glColor4f(2.0f, -1.0f, 0.5f, 1.0f); }, 0xFF0080},
      {[&] { d.glColor4ub(1, 2, 3, 255); }, 0x010203},
   };
   for (const Case& test : cases)
   {
      test.setColor();
      d.glRecti(10, 10, 60, 60);
      EXPECT_EQ(pixelAt(30, 30), test.expected);
   }
}

TEST_F(DurnixDrawingTest, PointsAreNotDrawn)
{
   d.glBegin(GL_POINTS);
   d.glVertex2f(1, 1);
   d.glEnd();
   EXPECT_TRUE(draws().empty());
   EXPECT_EQ(debugText, "Wrapper: Unimplemented primitive type: 0\n");
}

TEST_F(DurnixDrawingTest, ArraysLongerThanABufferAreDrawnInWholePrimitives)
{
   std::vector<F32> positions(2 * 40002);
   for (size_t i = 0; i < positions.size(); i++)
      positions[i] = F32(i % 11);
   d.glVertexPointer(2, GL_FLOAT, 0, positions.data());
   d.glEnableClientState(GL_VERTEX_ARRAY);
   // 40002 divides evenly by three and by two but not by four: the quads case draws 10000 whole
   // quads, or 20000 triangles, and drops the last two vertices.
   const std::pair<GLenum, U64> cases[] = {
      {GL_TRIANGLES, 13334}, {GL_TRIANGLE_STRIP, 40000}, {GL_TRIANGLE_FAN, 40000}, {GL_QUADS, 20000}, {GL_LINES, 20001}};
   for (auto [mode, primitives] : cases)
   {
      traceLines.clear();
      d.glDrawArrays(mode, 0, 40002);
      EXPECT_EQ(primitivesDrawn(), primitives) << mode;
      for (const std::string& line : draws())
      {
         U32 type, start, count;
         sscanf(line.c_str(), "DrawPrimitive(%u, %u, %u)", &type, &start, &count);
         // No single draw may exceed this many primitives, so the 40000 triangles of a strip need
         // at least three draws.
         EXPECT_LE(count, 16384u);
      }
   }
   traceLines.clear();
   // Line strips are drawn between glBegin and glEnd but refused here, with the mode number in the
   // message.
   d.glDrawArrays(GL_LINE_STRIP, 0, 4);
   EXPECT_TRUE(draws().empty());
   EXPECT_NE(debugText.find("Wrapper: Unimplemented primitive type: 3\n"), std::string::npos);
}

TEST_F(DurnixDrawingTest, LockedRangeIsWrittenOnceAndDrawnFromWhereItWasWritten)
{
   // Vertices 0 and 1 are black and lie at the origin, outside the locked range. A draw that took
   // them in would spoil the red square.
   const F32 positions[] = {0, 0, 0, 0, 10, 10, 60, 10, 60, 60, 10, 60};
   const U8 colors[] = {0, 0, 0, 255, 0, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
   d.glVertexPointer(2, GL_FLOAT, 0, positions);
   d.glColorPointer(4, GL_UNSIGNED_BYTE, 0, colors);
   d.glEnableClientState(GL_VERTEX_ARRAY);
   d.glEnableClientState(GL_COLOR_ARRAY);
   d.glLockArraysEXT(2, 4);
   // Cleared after glLockArraysEXT, so the single lock counted below falls within the two draws.
   // Array index 2 is the first of the range and is found at buffer vertex 0.
   traceLines.clear();
   d.glDrawArrays(GL_QUADS, 2, 4);
   d.glDrawArrays(GL_QUADS, 2, 4);
   EXPECT_EQ(countTrace("Lock("), 1u);
   EXPECT_EQ(draws(), (std::vector<std::string>{"DrawPrimitive(6, 0, 2)", "DrawPrimitive(6, 0, 2)"}));
   EXPECT_EQ(pixelAt(30, 30), 0xFF0000u);
   // A colour change writes the range again into fresh space.
   traceLines.clear();
   // The current colour matters to the written range even though the enabled colour array supplies
   // the colours.
   d.glColor3f(1, 1, 1);
   d.glDrawArrays(GL_QUADS, 2, 4);
   // The second copy follows the first: byte 112 is vertex 4, at 28 bytes a vertex.
   EXPECT_EQ(countTrace("Lock(112, "), 1u);
   EXPECT_EQ(draws(), std::vector<std::string>{"DrawPrimitive(6, 4, 2)"});
   // glColor3i leaves the range as it was written.
   traceLines.clear();
   d.glColor3i(0, 0, 255);
   d.glDrawArrays(GL_QUADS, 2, 4);
   EXPECT_EQ(countTrace("Lock("), 0u);
   d.glUnlockArraysEXT();
}

TEST_F(DurnixDrawingTest, IndexedTrianglesAreDrawnFromTheArrays)
{
   const F32 positions[] = {10, 10, 60, 10, 60, 60, 10, 60};
   const U16 indices[] = {0, 1, 2, 0, 2, 3};
   d.glVertexPointer(2, GL_FLOAT, 0, positions);
   d.glEnableClientState(GL_VERTEX_ARRAY);
   d.glColor3f(0, 0, 1);
   d.glDrawElements(GL_TRIANGLES, 6, 0x1403, indices);
   // The draw is not an indexed one: the six indices are resolved into six consecutive vertices,
   // with corners 0 and 2 written twice.
   EXPECT_EQ(draws(), std::vector<std::string>{"DrawPrimitive(4, 0, 2)"});
   EXPECT_EQ(pixelAt(30, 30), 0x0000FFu);
}

TEST_F(DurnixDrawingTest, ReadPixelsReadsTheDrawnFrameFromTheBottomRowUp)
{
   d.glColor3f(1, 0, 0);
   d.glRecti(10, 10, 60, 60);
   d.glColor3f(0, 0, 1);
   d.glRecti(10, 60, 60, 100);
   // Rows of three RGB texels padded to twelve bytes; the lower row is the red one.
   std::vector<U8> pixels(24, 0xAB);
   // Row 59 is the last of the red rectangle and row 60 the first of the blue one. The 0xAB fill
   // shows that the three padding bytes of each row are not written.
   d.glReadPixels(20, 59, 3, 2, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
   const std::vector<U8> expected = {255, 0, 0, 255, 0, 0, 255, 0, 0, 0xAB, 0xAB, 0xAB,
                                     0, 0, 255, 0, 0, 255, 0, 0, 255, 0xAB, 0xAB, 0xAB};
   EXPECT_EQ(pixels, expected);
   // With rows packed byte by byte the two rows follow each other.
   d.glPixelStorei(GL_PACK_ALIGNMENT, 1);
   // Two rows of nine bytes fill 18 of the 20, and the last two must keep their fill.
   std::vector<U8> packed(20, 0xAB);
   d.glReadPixels(20, 59, 3, 2, GL_RGB, GL_UNSIGNED_BYTE, packed.data());
   const std::vector<U8> expectedPacked = {255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0xAB, 0xAB};
   EXPECT_EQ(packed, expectedPacked);
   // What lies outside the frame is left as it was.
   std::vector<U8> edge(8, 0xCD);
   // Column 639 is the last of the window, so the first texel reads as opaque black and the
   // second, at column 640, keeps its fill.
   d.glReadPixels(639, 0, 2, 1, GL_RGBA, GL_UNSIGNED_BYTE, edge.data());
   EXPECT_EQ(edge, (std::vector<U8>{0, 0, 0, 255, 0xCD, 0xCD, 0xCD, 0xCD}));
}

TEST_F(DurnixDrawingTest, RefusedArraysWriteTheirMessagesAndKeepTheOldArray)
{
   d.glVertexPointer(4, GL_FLOAT, 0, nullptr);
   d.glTexCoordPointer(3, GL_FLOAT, 12, nullptr);
   d.glColorPointer(3, GL_FLOAT, 0, nullptr);
   d.glEnableClientState(0x1234);
   d.glDisableClientState(0x1234);
   // The whole text is compared, so the order of the messages counts too. Types and the refused
   // disable value are in hexadecimal (1406 is GL_FLOAT), and only the disable message names the
   // value.
   EXPECT_EQ(debugText, "Wrapper: Vertex array not supported (size: 4  type: 1406  stride: 0)\n"
                        "Wrapper: TexCoord array not supported (size: 3  type: 1406  stride: 12)\n"
                        "Color array not supported\n"
                        "Wrapper: Array not supported\n"
                        "Wrapper: Array not supported: 1234\n");
}
} // namespace
