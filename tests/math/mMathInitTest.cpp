// The math routine choice: the vector matrix products and the SSE inverse give the portable
// routines' results bit for bit, Math::init installs by the requested and present feature bits
// and reports what it installs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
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
// Tests the function pointers of the Math table by installing one set of routines after another
// and comparing what they compute. The portable routines serve as the reference, and the fixture
// puts them back after each test because the table is global. The tests of Math::init also replace
// the global processor description and collect console lines. Those lines pass through this
// pointer, which is set only while a test runs.
std::vector<std::string>* gLines = nullptr;

// The console takes a plain function, which cannot hold the fixture, so lines go through the
// global pointer and are dropped while it is null.
void captureLine(U32, const char* line)
{
   if (gLines)
      gLines->push_back(line);
}

// A fixed formula, so each run sees the same values: with seed 1.5, element 2 is 4.5 - 1 + 0.5 =
// 4.
MatrixF sampleMatrix(F32 seed)
{
   MatrixF m;
   for (U32 i = 0; i < 16; i++)
      m.m[i] = seed * F32(i + 1) - F32(i * i) * 0.25f + 0.5f;
   return m;
}

// Computes the product with its own loops instead of a table routine, so it can check the portable
// routine as well. Elements are stored row by row, at row * 4 + column.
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

bool sameBits(const MatrixF& a, const MatrixF& b)
{
   // Comparing with == would treat a NaN as different from itself and 0 as equal to -0; comparing
   // bytes does neither.
   return std::memcmp(a.m, b.m, sizeof(a.m)) == 0;
}

// Affine transforms (rotation, scale, translation) as the engine makes them, general 4x4
// matrices, and matrices with an element of every kind that makes the inverse fail or
// overflow: zero, a singular 3x3 part, infinities, NaNs, huge and tiny values.
std::vector<MatrixF> sampleMatrices()
{
   std::vector<MatrixF> out;
   // The fixed seed repeats the same random sequence on each run, so a failing index can be found
   // again.
   std::mt19937 random(77);
   std::uniform_real_distribution<F32> angle(-3.14f, 3.14f);
   std::uniform_real_distribution<F32> value(-100.0f, 100.0f);
   std::uniform_real_distribution<F32> scale(0.01f, 20.0f);
   for (U32 i = 0; i < 2000; i++)
   {
      MatrixF m(Point3F(angle(random), angle(random), angle(random)), Point3F(value(random), value(random), value(random)));
      m.scale(Point3F(scale(random), scale(random), scale(random)));
      out.push_back(m);
      MatrixF general;
      for (F32& element : general.m)
         element = value(random);
      // Each pass adds an affine matrix and then a general one, so the first 4000 entries
      // alternate between the two kinds.
      out.push_back(general);
   }
   const F32 specials[] = {0.0f, -0.0f, 1e-30f, 1e30f, 3e38f, std::numeric_limits<F32>::infinity(),
                           std::numeric_limits<F32>::quiet_NaN(), std::numeric_limits<F32>::denorm_min()};
   // Each special value is placed alone at each of the 16 positions of an ordinary matrix, and
   // also fills a whole matrix. That adds 16 * 8 * 2 = 256 matrices.
   for (U32 i = 0; i < 16; i++)
      for (F32 special : specials)
      {
         MatrixF m = out[i];
         m.m[i] = special;
         out.push_back(m);
         MatrixF all;
         for (F32& element : all.m)
            element = special;
         out.push_back(all);
      }
   MatrixF singular;
   // A new matrix is the identity, so this copies the first row (1, 0, 0) over the third. Two
   // equal rows make the determinant zero.
   singular.m[8] = singular.m[0];
   singular.m[9] = singular.m[1];
   singular.m[10] = singular.m[2];
   out.push_back(singular);
   return out;
}

// Each product and inverse of the vector routines installed by install is compared bit for bit
// with the portable routines' one.
void expectPortableResults(void (*install)())
{
   const std::vector<MatrixF> matrices = sampleMatrices();
   for (std::size_t i = 0; i < matrices.size(); i++)
   {
      const MatrixF& a = matrices[i];
      // Pairs each matrix with a distant one: 0 with 1, 1 with 8, 2 with 15. With 4257 matrices,
      // which 7 does not divide, each serves as the right-hand operand exactly once.
      const MatrixF& b = matrices[(i * 7 + 1) % matrices.size()];
      MatrixF portableProduct, product;
      // The inverse works in place, so each routine needs its own copy.
      MatrixF portableInverse = a, inverse = a;
      // The table is switched twice per matrix because both calls go through the same global
      // entries.
      Math::installCFunctions();
      Math::matrixMul(a, b, portableProduct);
      const bool portableInverted = Math::matrixInverse(portableInverse);
      install();
      Math::matrixMul(a, b, product);
      const bool inverted = Math::matrixInverse(inverse);
      // NaNs compare by bits as well: both sides produce them from the same operations.
      EXPECT_TRUE(sameBits(product, portableProduct)) << i;
      EXPECT_EQ(inverted, portableInverted) << i;
      // This is checked for failed inverses too, so both routines must leave the same contents
      // behind.
      EXPECT_TRUE(sameBits(inverse, portableInverse)) << i;
   }
   Math::installCFunctions();
}

class MathInit : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // The console is started once and stays active for later tests. It needs the string table
      // first.
      if (!Con::isActive())
      {
         if (!StringTable::isCreated())
            StringTable::create();
         Con::init();
      }
      // Tests overwrite the processor's feature bits, so the real ones are kept and restored in
      // TearDown.
      mSaved = gProcessorInfo;
      gLines = &mLines;
      Con::addConsumer(captureLine);
   }
   void TearDown() override
   {
      // The consumer is removed before the lines it writes to are let go.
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

TEST_F(MathInit, TheSSERoutinesGiveThePortableResultsBitForBit)
{
   expectPortableResults(Math::installSSEFunctions);
}

TEST_F(MathInit, ThePairProductGivesThePortableResultsBitForBit)
{
   expectPortableResults(Math::install3DNowFunctions);
}

TEST_F(MathInit, TheSSEInverseInvertsAndLeavesASingularMatrixAlone)
{
   Math::installSSEFunctions();
   MatrixF m(Point3F(0.3f, -1.1f, 2.0f), Point3F(5.0f, -7.0f, 9.0f));
   m.scale(Point3F(2.0f, 0.5f, 4.0f));
   MatrixF inverse = m;
   ASSERT_TRUE(inverse.inverse());
   MatrixF product;
   Math::matrixMul(m, inverse, product);
   // A default matrix is the identity, which a matrix times its inverse must give.
   const MatrixF identity;
   for (U32 i = 0; i < 16; i++)
      EXPECT_NEAR(product.m[i], identity.m[i], 1e-5f) << i;

   MatrixF singular;
   // Clearing the second diagonal element of the identity leaves a row of zeros, so no inverse
   // exists.
   singular.m[5] = 0.0f;
   const MatrixF before = singular;
   EXPECT_FALSE(singular.inverse());
   EXPECT_TRUE(sameBits(singular, before));
}

TEST_F(MathInit, InstallsByRequestedAndPresentFeatures)
{
   // Read before anything is installed, so this relies on the portable routines being in the table
   // when the test starts.
   void (*const portable)(const MatrixF&, const MatrixF&, MatrixF&) = Math::matrixMul;
   Math::install3DNowFunctions();
   void (*const pairs)(const MatrixF&, const MatrixF&, MatrixF&) = Math::matrixMul;
   Math::installSSEFunctions();
   void (*const sse)(const MatrixF&, const MatrixF&, MatrixF&) = Math::matrixMul;
   Math::installCFunctions();
   // If the routines were the same function, the cases below could not tell which one was
   // installed.
   ASSERT_NE(portable, pairs);
   ASSERT_NE(portable, sse);
   Math::installSSEFunctions();
   bool (*const sseInverse)(MatrixF&) = Math::matrixInverse;
   Math::installCFunctions();
   bool (*const portableInverse)(MatrixF&) = Math::matrixInverse;
   ASSERT_NE(portableInverse, sseInverse);

   const U32 everything = CPU_PROP_C | CPU_PROP_FPU | CPU_PROP_MMX | CPU_PROP_3DNOW | CPU_PROP_SSE;
   // A request of 0 means that the present features decide. Otherwise only features that are both
   // requested and present are installed: with everything present, asking for C and SSE gives no
   // FPU, MMX or 3DNow line.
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
      // The lines are compared as a whole list, so those of the previous case must go.
      mLines.clear();
      gProcessorInfo.properties = c.present;
      Math::init(c.requested);
      EXPECT_EQ(Math::matrixMul, c.product) << std::hex << c.present << " " << c.requested;
      // Only the SSE set brings its own inverse; with the 3DNow product the portable inverse stays
      // in place.
      EXPECT_EQ(Math::matrixInverse, c.product == sse ? sseInverse : portableInverse) << std::hex << c.present;
      EXPECT_EQ(mLines, c.lines) << std::hex << c.present << " " << c.requested;
   }
}
