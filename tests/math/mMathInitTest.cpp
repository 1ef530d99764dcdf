// The math routine choice: the vector matrix products equal the portable one, Math::init
// installs by the requested and present feature bits and reports what it installs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "core/stringTable.h"
#include "math/mMathInit.h"
#include "math/mMathTable.h"
#include "math/mMatrix.h"
#include "platform/platformCPU.h"

namespace
{
std::vector<std::string>* gLines = nullptr;

void captureLine(U32, const char* line)
{
   if (gLines)
      gLines->push_back(line);
}

MatrixF sampleMatrix(F32 seed)
{
   MatrixF m;
   for (U32 i = 0; i < 16; i++)
      m.m[i] = seed * F32(i + 1) - F32(i * i) * 0.25f + 0.5f;
   return m;
}

void expectSameProduct()
{
   const MatrixF a = sampleMatrix(1.5f);
   const MatrixF b = sampleMatrix(-0.75f);
   MatrixF expected, actual;
   for (U32 row = 0; row < 4; row++)
      for (U32 col = 0; col < 4; col++)
      {
         F32 sum = 0;
         for (U32 k = 0; k < 4; k++)
            sum += a.m[row * 4 + k] * b.m[k * 4 + col];
         expected.m[row * 4 + col] = sum;
      }
   Math::matrixMul(a, b, actual);
   for (U32 i = 0; i < 16; i++)
      EXPECT_NEAR(actual.m[i], expected.m[i], 1e-3f) << i;
}

class MathInit : public ::testing::Test
{
protected:
   void SetUp() override
   {
      if (!Con::isActive())
      {
         if (!StringTable::isCreated())
            StringTable::create();
         Con::init();
      }
      mSaved = gProcessorInfo;
      gLines = &mLines;
      Con::addConsumer(captureLine);
   }
   void TearDown() override
   {
      Con::removeConsumer(captureLine);
      gLines = nullptr;
      gProcessorInfo = mSaved;
      Math::installCFunctions();
   }

   ProcessorInfo mSaved;
   std::vector<std::string> mLines;
};
} // namespace

TEST_F(MathInit, VectorProductsMatchThePortableOne)
{
   Math::install3DNowFunctions();
   expectSameProduct();
   Math::installSSEFunctions();
   expectSameProduct();
   Math::installCFunctions();
   expectSameProduct();
}

TEST_F(MathInit, InstallsByRequestedAndPresentFeatures)
{
   void (*const portable)(const MatrixF&, const MatrixF&, MatrixF&) = Math::matrixMul;
   Math::install3DNowFunctions();
   void (*const pairs)(const MatrixF&, const MatrixF&, MatrixF&) = Math::matrixMul;
   Math::installSSEFunctions();
   void (*const sse)(const MatrixF&, const MatrixF&, MatrixF&) = Math::matrixMul;
   Math::installCFunctions();
   ASSERT_NE(portable, pairs);
   ASSERT_NE(portable, sse);

   const U32 everything = CPU_PROP_C | CPU_PROP_FPU | CPU_PROP_MMX | CPU_PROP_3DNOW | CPU_PROP_SSE;
   const struct
   {
      U32 present;
      U32 requested;
      void (*product)(const MatrixF&, const MatrixF&, MatrixF&);
      std::vector<std::string> lines;
   } cases[] = {
      // Both 3DNow! and SSE: both lines, SSE stays installed.
      {everything, 0, sse,
       {"Math Init:", "   Installing Standard C extensions", "   Installing Assembly extensions",
        "   Installing FPU extensions", "   Installing MMX extensions", "   Installing 3DNow extensions",
        "   Installing SSE extensions", " "}},
      {CPU_PROP_C | CPU_PROP_FPU | CPU_PROP_MMX | CPU_PROP_3DNOW, 0, pairs,
       {"Math Init:", "   Installing Standard C extensions", "   Installing Assembly extensions",
        "   Installing FPU extensions", "   Installing MMX extensions", "   Installing 3DNow extensions", " "}},
      // 3DNow! only together with MMX.
      {CPU_PROP_C | CPU_PROP_3DNOW, 0, portable,
       {"Math Init:", "   Installing Standard C extensions", "   Installing Assembly extensions", " "}},
      // Asking for SSE on a processor without it installs the portable routines.
      {CPU_PROP_C | CPU_PROP_FPU, CPU_PROP_C | CPU_PROP_SSE, portable,
       {"Math Init:", "   Installing Standard C extensions", "   Installing Assembly extensions", " "}},
      {everything, CPU_PROP_C | CPU_PROP_SSE, sse,
       {"Math Init:", "   Installing Standard C extensions", "   Installing Assembly extensions",
        "   Installing SSE extensions", " "}},
   };
   for (const auto& c : cases)
   {
      mLines.clear();
      gProcessorInfo.properties = c.present;
      Math::init(c.requested);
      EXPECT_EQ(Math::matrixMul, c.product) << std::hex << c.present << " " << c.requested;
      EXPECT_EQ(mLines, c.lines) << std::hex << c.present << " " << c.requested;
   }
}
