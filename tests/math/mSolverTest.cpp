// Tests of the quadratic, cubic and quartic solvers.
#include "math/mSolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
struct SolverCase
{
   std::vector<F32> coefficients; // highest power first; 3, 4 or 5 of them
   std::vector<F32> roots;        // ascending
};

U32 solve(const std::vector<F32>& k, F32* roots)
{
   switch (k.size())
   {
   case 3:
      return mSolveQuadratic(k[0], k[1], k[2], roots);
   case 4:
      return mSolveCubic(k[0], k[1], k[2], k[3], roots);
   default:
      return mSolveQuartic(k[0], k[1], k[2], k[3], k[4], roots);
   }
}

const SolverCase Cases[] = {
   // Quadratics: a double root, two roots in order, a linear equation, none, degenerate.
   {{1, -2, 1}, {1}},
   {{1, 0, -1}, {-1, 1}},
   {{0, 2, -4}, {2}},
   {{1, -3, 2}, {1, 2}},
   {{-1, 3, -2}, {1, 2}},
   {{1, 0, 1}, {}},
   {{0, 0, 5}, {}},
   {{1e-9f, 2, -4}, {2}},
   // Cubics: three real roots, one real root, a triple root, a double root, a leading zero.
   {{1, -6, 11, -6}, {1, 2, 3}},
   {{2, -12, 22, -12}, {1, 2, 3}},
   {{1, 0, 0, -8}, {2}},
   {{1, -3, 3, -1}, {1}},
   {{1, 0, -3, 2}, {-2, 1}},
   {{0, 1, -3, 2}, {1, 2}},
   // Quartics: four roots either way round, a zero root, none, leading zeros, a scaled copy.
   {{1, 0, -25, 60, -36}, {-6, 1, 2, 3}},
   {{1, 0, -25, -60, -36}, {-3, -2, -1, 6}},
   {{1, 0, 0, -1, 0}, {0, 1}},
   {{1, -10, 35, -50, 24}, {1, 2, 3, 4}},
   {{1, 0, 0, 0, 1}, {}},
   {{0, 1, -6, 11, -6}, {1, 2, 3}},
   {{0, 0, 1, 0, -1}, {-1, 1}},
   {{3, 0, -75, 180, -108}, {-6, 1, 2, 3}},
   // Quartics whose resolvent root sits right at the zero test's edge (even ones among them).
   {{1, 0, -5, 0, 4}, {-2, -1, 1, 2}},
   {{1, -2, -13, 14, 24}, {-3, -1, 2, 4}},
   {{2, -4, -26, 28, 48}, {-3, -1, 2, 4}},
   {{1, -1, -7, 1, 6}, {-2, -1, 1, 3}},
};
} // namespace

TEST(Solver, Table)
{
   for (const SolverCase& c : Cases)
   {
      F32 roots[4] = {};
      const U32 count = solve(c.coefficients, roots);
      SCOPED_TRACE(::testing::PrintToString(c.coefficients));
      ASSERT_EQ(count, c.roots.size());
      for (U32 i = 0; i < count; i++)
         EXPECT_NEAR(roots[i], c.roots[i], 1e-3f) << "root " << i;
   }
}

TEST(Solver, RootsBeyondTheFloatRangeBecomeInfinite)
{
   F32 roots[2];
   ASSERT_EQ(mSolveQuadratic(2e-8f, 1e38f, 1e38f, roots), 2u);
   EXPECT_EQ(roots[0], -HUGE_VALF);
   EXPECT_TRUE(std::isfinite(roots[1]));
}

// Every quartic with four distinct integer roots in -6..6 gives those roots back.
TEST(Solver, QuarticsWithFourDistinctIntegerRoots)
{
   for (S32 r1 = -6; r1 <= 6; r1++)
      for (S32 r2 = r1 + 1; r2 <= 6; r2++)
         for (S32 r3 = r2 + 1; r3 <= 6; r3++)
            for (S32 r4 = r3 + 1; r4 <= 6; r4++)
            {
               const F32 b = -F32(r1 + r2 + r3 + r4);
               const F32 c = F32(r1 * r2 + r1 * r3 + r1 * r4 + r2 * r3 + r2 * r4 + r3 * r4);
               const F32 d = -F32(r1 * r2 * r3 + r1 * r2 * r4 + r1 * r3 * r4 + r2 * r3 * r4);
               const F32 e = F32(r1 * r2 * r3 * r4);
               F32 roots[4];
               SCOPED_TRACE(::testing::Message() << r1 << " " << r2 << " " << r3 << " " << r4);
               ASSERT_EQ(mSolveQuartic(1, b, c, d, e, roots), 4u);
               const S32 expected[4] = {r1, r2, r3, r4};
               for (U32 i = 0; i < 4; i++)
                  EXPECT_NEAR(roots[i], F32(expected[i]), 1e-3f);
            }
}

TEST(Solver, RootsComeOutAscending)
{
   F32 roots[4];
   const U32 count = mSolveQuartic(1, -2, -13, 14, 24, roots); // (x+1)(x-2)(x+3)(x-4)
   ASSERT_EQ(count, 4u);
   for (U32 i = 1; i < count; i++)
      EXPECT_LT(roots[i - 1], roots[i]);
}
