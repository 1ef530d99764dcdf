// The script function mathInit: the feature words it reads, DETECT, and its report of a word it
// does not know.
#include <gtest/gtest.h>

#include <string>

#include "console/library/bindings/mathScriptTestSupport.h"
#include "math/mMathInit.h"
#include "math/mMathTable.h"
#include "math/mMatrix.h"
#include "platform/platformCPU.h"
#include "support/consoleCapture.h"

using MathScriptTest::call;

namespace
{
// The tests change two pieces of process-wide state, gProcessorInfo and the Math function
// pointers. The fixture copies the first before each test and afterwards puts it back and installs
// the C functions, so later tests in the same process don't inherit a faked processor.
class MathInitScript : public ::testing::Test
{
protected:
   void SetUp() override { mSaved = gProcessorInfo; }
   void TearDown() override
   {
      gProcessorInfo = mSaved;
      Math::installCFunctions();
   }

   ProcessorInfo mSaved;
};

bool printed(const std::string& output, const std::string& line)
{
   // The added newline means the text must run to the end of an output line, so a longer line that
   // merely begins with it doesn't match.
   return output.find(line + "\n") != std::string::npos;
}
} // namespace

TEST_F(MathInitScript, ReadsItsWords)
{
   // The features are set by hand, so what detection picks doesn't depend on the machine running
   // the test.
   gProcessorInfo.properties = CPU_PROP_C | CPU_PROP_FPU | CPU_PROP_MMX | CPU_PROP_SSE;
   Math::installSSEFunctions();
   void (*const sse)(const MatrixF&, const MatrixF&, MatrixF&) = Math::matrixMul;
   Math::installCFunctions();
   void (*const portable)(const MatrixF&, const MatrixF&, MatrixF&) = Math::matrixMul;

   std::string output = consoleOutputOf([] { call({"mathInit", "c", "MMX", "vector"}); });
   EXPECT_EQ(Math::matrixMul, portable);
   EXPECT_TRUE(printed(output, "   Installing MMX extensions")) << output;
   EXPECT_TRUE(printed(output, "Error: MathInit(): ignoring unknown math extension 'vector'")) << output;

   // Here "bogus" goes unreported although "vector" was reported above, because detect ends the
   // reading of the words.
   output = consoleOutputOf([] { call({"mathInit", "FPU", "detect", "bogus"}); });
   EXPECT_EQ(Math::matrixMul, sse);
   EXPECT_FALSE(printed(output, "Error: MathInit(): ignoring unknown math extension 'bogus'")) << output;

   // Starting from the C functions proves that the call without words installs the SSE version
   // itself.
   Math::installCFunctions();
   call({"mathInit"});
   EXPECT_EQ(Math::matrixMul, sse);
}
