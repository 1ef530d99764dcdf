// The outline and metrics modes on a recording library: the edges drawn for each primitive
// mode, the counters, the swap that clears, and the two modes excluding each other.
#include <gtest/gtest.h>

#include "console/console.h"
#include "gl/glBinding.h"
#include "gl/glEntryPoints.h"
#include "gl/glExtensions.h"
#include "gl/glRecordingModule.h"
#include "platformWin32/glDiagnostics.h"
#include "support/engineStart.h"

namespace
{
// Binds the GL table to a module that records each call as text, then compares the text with what
// the outline and metrics modes should pass on. Outline replaces filled primitives by line
// batches, while metrics forwards calls unchanged and adds to script-visible counters. Script
// calls switch the modes, and a mode's flag survives unbinding, so TearDown turns both off as well
// as unbinding the library.
class GLDiagnostics : public testing::Test
{
protected:
   void SetUp() override
   {
      EngineStart::startConsole();
      unbindGLLibrary();
      GLRecording::registerModule("diagnosticsGL", "wgl");
      ASSERT_TRUE(bindGLLibrary("diagnosticsGL", "diagnosticsGL"));
      // Drops whatever binding recorded, so a test sees only its own calls.
      GLRecording::clear();
   }
   void TearDown() override
   {
      Con::evaluate("GLEnableOutline(false); GLEnableMetrics(false);");
      unbindGLLibrary();
   }
};

// The recorded line batch of the given vertex pairs.
std::vector<std::string> lineBatch(std::initializer_list<int> vertices)
{
   // Mode 1 is GL_LINES, so each two vertices make one edge. An empty list gives a bare glBegin
   // and glEnd, which is what a draw with too few vertices leaves.
   std::vector<std::string> calls = {"glBegin 1"};
   for (int vertex : vertices)
      calls.push_back("glArrayElement " + std::to_string(vertex));
   calls.push_back("glEnd");
   return calls;
}
} // namespace

TEST_F(GLDiagnostics, OutlineDrawsTheEdgesOfEachMode)
{
   struct Case
   {
      const char* what;
      GLenum mode;
      GLint first;
      GLsizei count;
      std::vector<std::string> calls;
   };
   // After the edge 0-1, a strip joins each new vertex to the two before it: vertex 3 adds 1-3 and
   // 2-3. A fan joins it to the previous one and to vertex 0. Incomplete primitives are dropped,
   // as the fifth vertex of the quad case is. A polygon becomes one line loop, recorded as mode 2,
   // and lines and points pass through as they came.
   const Case cases[] = {
      {"strip of 4", GL_TRIANGLE_STRIP, 0, 4, lineBatch({0, 1, 0, 2, 1, 2, 1, 3, 2, 3})},
      {"triangles", GL_TRIANGLES, 10, 6, lineBatch({10, 11, 11, 12, 10, 12, 13, 14, 14, 15, 13, 15})},
      {"too few triangles", GL_TRIANGLES, 0, 2, lineBatch({})},
      {"fan of 4", GL_TRIANGLE_FAN, 0, 4, lineBatch({0, 1, 1, 2, 0, 2, 2, 3, 0, 3})},
      {"quad", GL_QUADS, 0, 5, lineBatch({0, 1, 1, 2, 2, 3, 0, 3})},
      {"quad strip of 6", GL_QUAD_STRIP, 0, 6, lineBatch({0, 1, 0, 2, 1, 3, 2, 3, 2, 4, 3, 5, 4, 5})},
      {"quad strip of 3", GL_QUAD_STRIP, 0, 3, lineBatch({})},
      {"polygon", GL_POLYGON, 2, 5, {"glDrawArrays 2 2 5"}},
      {"line strip", GL_LINE_STRIP, 0, 3, {"glDrawArrays 3 0 3"}},
      {"points", GL_POINTS, 1, 2, {"glDrawArrays 0 1 2"}},
   };
   Con::evaluate("GLEnableOutline(true);");
   ASSERT_TRUE(isGLOutlineMode());
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      GLRecording::clear();
      glDrawArrays(c.mode, c.first, c.count);
      EXPECT_EQ(GLRecording::calls(), c.calls);
   }
}

TEST_F(GLDiagnostics, OutlineReadsElementIndicesOfEachType)
{
   const U8 bytes[] = {7, 8, 9};
   // 700 does not fit a byte and 70000 below does not fit 16 bits, so reading indices at the wrong
   // width would give other vertices.
   const U16 shorts[] = {700, 800, 900};
   const U32 ints[] = {70000, 80000, 90000};
   Con::evaluate("GLEnableOutline(true);");
   glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_BYTE, bytes);
   EXPECT_EQ(GLRecording::calls(), lineBatch({7, 8, 8, 9, 7, 9}));
   GLRecording::clear();
   glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, shorts);
   EXPECT_EQ(GLRecording::calls(), lineBatch({700, 800, 800, 900, 700, 900}));
   GLRecording::clear();
   glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, ints);
   EXPECT_EQ(GLRecording::calls(), lineBatch({70000, 80000, 80000, 90000, 70000, 90000}));
   GLRecording::clear();
   glDrawElements(GL_POLYGON, 3, GL_UNSIGNED_BYTE, bytes);
   // A polygon keeps its index array and only changes mode: 2 is GL_LINE_LOOP, 5121 is
   // GL_UNSIGNED_BYTE, and the recorder writes p for a pointer.
   EXPECT_EQ(GLRecording::calls(), std::vector<std::string>{"glDrawElements 2 3 5121 p"});
}

TEST_F(GLDiagnostics, OutlineSwapClearsAfterShowingAndOffRestoresTheLibrary)
{
   Con::evaluate("GLEnableOutline(true);");
   EXPECT_EQ(wglSwapBuffers(nullptr), TRUE);
   // 16640 is 16384 + 256, the colour and depth buffer bits. The clear must follow the swap, or
   // the frame would be wiped before it is shown.
   EXPECT_EQ(GLRecording::calls(), (std::vector<std::string>{"wglSwapBuffers p", "glClear 16640"}));
   Con::evaluate("GLEnableOutline(false);");
   GLRecording::clear();
   wglSwapBuffers(nullptr);
   glDrawArrays(GL_TRIANGLES, 0, 3);
   EXPECT_EQ(GLRecording::calls(), (std::vector<std::string>{"wglSwapBuffers p", "glDrawArrays 4 0 3"}));
}

TEST_F(GLDiagnostics, MetricsCountPrimitivesAndTrianglesOfTheCurrentBucket)
{
   Con::evaluate("GLEnableMetrics(true);");
   ASSERT_TRUE(isGLMetricsMode());
   // The counters may hold counts from earlier draws, so the test compares differences, not
   // totals.
   const S32 triangles = Con::getIntVariable("$OpenGL::triCount2");
   const S32 primitives = Con::getIntVariable("$OpenGL::primCount2");
   // The bucket number picks the counter pair, here triCount2 and primCount2.
   gGLExtensionState.metricsBucket = 2;
   glDrawArrays(GL_TRIANGLES, 0, 9);
   glDrawArrays(GL_TRIANGLE_STRIP, 0, 5);
   const U16 indices[6] = {};
   glDrawElements(GL_TRIANGLE_FAN, 6, GL_UNSIGNED_SHORT, indices);
   glDrawArrays(GL_LINES, 0, 4);
   gGLExtensionState.metricsBucket = 0;
   // Nine vertices make 9 / 3 = 3 triangles, the strip 5 - 2 = 3 and the fan 6 - 2 = 4. The lines
   // add no triangle but are the fourth primitive call.
   EXPECT_EQ(Con::getIntVariable("$OpenGL::triCount2") - triangles, 3 + 3 + 4);
   EXPECT_EQ(Con::getIntVariable("$OpenGL::primCount2") - primitives, 4);
   // Every call still reaches the library.
   EXPECT_EQ(GLRecording::calls(), (std::vector<std::string>{"glDrawArrays 4 0 9", "glDrawArrays 5 0 5",
                                                             "glDrawElements 6 6 5123 p", "glDrawArrays 1 0 4"}));
}

TEST_F(GLDiagnostics, TheModesExcludeEachOther)
{
   // The mode already on wins: a request for the other is refused, not swapped in, until the first
   // is turned off.
   Con::evaluate("GLEnableMetrics(true); GLEnableOutline(true);");
   EXPECT_TRUE(isGLMetricsMode());
   EXPECT_FALSE(isGLOutlineMode());
   Con::evaluate("GLEnableMetrics(false); GLEnableOutline(true); GLEnableMetrics(true);");
   EXPECT_FALSE(isGLMetricsMode());
   EXPECT_TRUE(isGLOutlineMode());
   glDrawArrays(GL_TRIANGLES, 0, 3);
   EXPECT_EQ(GLRecording::calls(), lineBatch({0, 1, 1, 2, 0, 2}));
}

TEST_F(GLDiagnostics, RebindingPutsTheLibraryBackUnderAModeStillOn)
{
   Con::evaluate("GLEnableOutline(true);");
   unbindGLLibrary();
   ASSERT_TRUE(bindGLLibrary("diagnosticsGL", "diagnosticsGL"));
   GLRecording::clear();
   glDrawArrays(GL_TRIANGLES, 0, 3);
   // Binding fills the table with the library's own entries again, so the draw arrives unaltered
   // though the flag still says outline. The flag alone does not tell what the table holds.
   EXPECT_EQ(GLRecording::calls(), std::vector<std::string>{"glDrawArrays 4 0 3"});
   EXPECT_TRUE(isGLOutlineMode());
}

TEST(GLMetricsVariables, FirstCallRegistersTheCountersEvenWhenTurningOff)
{
   EngineStart::startConsole();
   Con::evaluate("GLEnableMetrics(false);");
   // A variable that was never registered reads as an empty string, so any text, even a zero
   // count, shows that the counter exists.
   for (const char* name : {"$OpenGL::triCount0", "$OpenGL::triCount1", "$OpenGL::triCount2", "$OpenGL::triCount3",
                            "$OpenGL::primCount0", "$OpenGL::primCount1", "$OpenGL::primCount2",
                            "$OpenGL::primCount3"})
      EXPECT_STRNE(Con::getVariable(name), "") << name;
   EXPECT_FALSE(isGLMetricsMode());
}
