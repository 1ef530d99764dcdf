// The vector, matrix and general script math functions, called through the console by name
// with text arguments as scripts call them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "console/consoleNamespace.h"
#include "console/library/bindings/mathScriptSupport.h"
#include "console/library/bindings/mathScriptTestSupport.h"

using MathScriptTest::call;

namespace
{
std::vector<double> numbers(const std::string& text)
{
   std::istringstream in(text);
   std::vector<double> out;
   double v;
   while (in >> v)
      out.push_back(v);
   return out;
}

// The result's numbers equal the expected ones within tolerance, with the same count.
void expectNumbers(const std::string& result, std::vector<double> expected, double tolerance = 1e-4)
{
   std::vector<double> got = numbers(result);
   ASSERT_EQ(got.size(), expected.size()) << result;
   for (size_t i = 0; i < got.size(); i++)
      EXPECT_NEAR(got[i], expected[i], tolerance) << "element " << i << " of " << result;
}

struct ExactCase
{
   std::vector<const char*> args;
   const char* result;
};
} // namespace

TEST(MathScriptFunctions, ExactResults)
{
   const ExactCase cases[] = {
      {{"VectorAdd", "1 2", "3"}, "4 2 0"},
      {{"VectorAdd", "1.5 -2 3", "0.5 2 -3"}, "2 0 0"},
      {{"VectorSub", "5 5 5", "1 2 3"}, "4 3 2"},
      {{"VectorScale", "1 -2 3", "2"}, "2 -4 6"},
      {{"VectorNormalize", "0 0 0"}, "0 0 0"},
      {{"VectorNormalize", "3 0 4"}, "0.6 0 0.8"},
      {{"VectorDot", "1 2 3", "4 5 6"}, "32"},
      {{"VectorCross", "1 0 0", "0 1 0"}, "0 0 1"},
      {{"VectorDist", "1 1 1", "4 5 1"}, "5"},
      {{"VectorLen", "3 4 12"}, "13"},
      {{"VectorOrthoBasis", "0 0 1 0"}, "1 0 0 0 1 0 0 0 1"},
      {{"MatrixCreate", "1 2 3", "0 0 1 180"}, "1 2 3 0 0 1 3.14159"},
      {{"MatrixCreate", "1 2 3", "0 0 2 90"}, "1 2 3 0 0 2 1.5708"},
      {{"MatrixCreateFromEuler", "0 0 0"}, "0 0 0 1 0 0 0"},
      {{"MatrixMulPoint", "1 0 0 0 0 1 0", "1 1 1"}, "2 1 1"},
      {{"MatrixMulVector", "1 0 0 0 0 1 0", "1 1 1"}, "1 1 1"},
      {{"MatrixMultiply", "0 0 0 0 0 1 0", "0 0 0 0 0 1 0"}, "0 0 0 1 0 0 0"},
      {{"getBoxCenter", "0 0 0 2 4 6"}, "1 2 3"},
      {{"getBoxCenter", "-1 -1"}, "-0.5 -0.5 0"},
      {{"mSolveQuadratic", "1", "-3", "2"}, "2 1 2"},
      {{"mSolveQuadratic", "1", "0", "1"}, "0 0 0"},
      {{"mFloor", "2.7"}, "2"},
      {{"mFloor", "-2.2"}, "-3"},
      {{"mCeil", "2.2"}, "3"},
      {{"mCeil", "-2.7"}, "-2"},
      {{"mRound", "0.4"}, "0"},
      {{"mRound", "0.49"}, "0"},
      {{"mRound", "0.5"}, "1"},
      {{"mRound", "1.2"}, "2"},
      {{"mRound", "2.2"}, "3"},
      {{"mRound", "-0.7"}, "-1"},
      {{"mFloor", "1e30"}, "2147483647"},
      {{"mFloatLength", "3.14159", "2"}, "3.14"},
      {{"mFloatLength", "3.14159", "0"}, "3"},
      {{"mFloatLength", "3.14159", "12"}, "3.141590118"},
      {{"mFloatLength", "3.14159", "-1"}, "3.141590118"},
      {{"mAbs", "-2.5"}, "2.5"},
      {{"mSqrt", "16"}, "4"},
      {{"mPow", "2", "10"}, "1024"},
      {{"mLog", "1"}, "0"},
      {{"mSin", "0"}, "0"},
      {{"mCos", "0"}, "1"},
      {{"mTan", "0"}, "0"},
      {{"mAsin", "1"}, "1.5708"},
      {{"mAcos", "1"}, "0"},
      {{"mAtan", "1", "0"}, "1.5708"},
      {{"mAtan", "0", "-1"}, "3.14159"},
      {{"mRadToDeg", "3.14159265"}, "180"},
      {{"mDegToRad", "180"}, "3.14159"},
      {{"mClamp", "5", "0", "3"}, "3"},
      {{"mClamp", "-5", "0", "3"}, "0"},
      {{"mClamp", "2", "0", "3"}, "2"},
   };
   MathScriptTest::startConsole();
   for (const ExactCase& c : cases)
   {
      std::vector<const char*> argv = c.args;
      std::string result = Con::execute(S32(argv.size()), argv.data());
      EXPECT_EQ(result, c.result) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
   }
}

TEST(MathScriptFunctions, OrthoBasisIsTheRotationColumnByColumn)
{
   // The math library turns clockwise about the axis: a quarter turn about z takes x to -y and
   // y to x, and the columns are those images.
   expectNumbers(call({"VectorOrthoBasis", "0 0 1 1.5707963"}), {0, -1, 0, 1, 0, 0, 0, 0, 1});
}

TEST(MathScriptFunctions, TransformsCombineWithTheSecondAppliedFirst)
{
   // B turns a quarter about z; A moves by 1 along x. A x B moves B's position by A.
   std::string combined = call({"MatrixMultiply", "1 0 0 0 0 1 0", "0 1 0 0 0 1 1.5707963"});
   expectNumbers(combined, {1, 1, 0, 0, 0, 1, 1.5707963});
   // The point (0, 1, 0) is first turned to (1, 0, 0), then moved by (1, 1, 0).
   expectNumbers(call({"MatrixMulPoint", combined.c_str(), "0 1 0"}), {2, 1, 0});
   // The axis of the result is normalised; the input axis is not.
   expectNumbers(call({"MatrixMultiply", "0 0 0 0 0 1 0", "0 0 0 0 0 1 1.5707963"}), {0, 0, 0, 0, 0, 1, 1.5707963});
}

TEST(MathScriptFunctions, EulerAnglesBecomeAxisAndAngle)
{
   // Euler angles turn with negated half angles, so a turn about z gives the axis -z.
   expectNumbers(call({"MatrixCreateFromEuler", "0 0 1.5707963"}), {0, 0, 0, 0, 0, -1, 1.5707963});
}

TEST(MathScriptFunctions, CubicAndQuarticRoots)
{
   expectNumbers(call({"mSolveCubic", "1", "-6", "11", "-6"}), {3, 1, 2, 3}, 1e-3);
   // (x - 1)(x - 2)(x - 3)(x - 4) = x^4 - 10x^3 + 35x^2 - 50x + 24.
   expectNumbers(call({"mSolveQuartic", "1", "-10", "35", "-50", "24"}), {4, 1, 2, 3, 4}, 1e-2);
}

TEST(MathScriptFunctions, WrongArgumentCountsGiveTheEmptyString)
{
   EXPECT_EQ(call({"VectorAdd", "1 2 3"}), "");
   EXPECT_EQ(call({"mAtan", "1"}), "");
   EXPECT_EQ(call({"mClamp", "1", "2", "3", "4"}), "");
}

TEST(MathScriptFunctions, RegisteredWithTheirCountsAndUsage)
{
   struct Registration
   {
      const char* name;
      S32 minArgs;
      S32 maxArgs;
      const char* usageStart;
   };
   const Registration registrations[] = {
      {"VectorAdd", 3, 3, "( vecA , vecB )"},          {"VectorNormalize", 2, 2, "( vec )"},
      {"VectorOrthoBasis", 2, 2, "( vec )"},           {"MatrixCreate", 3, 3, "( posVec , rotVec )"},
      {"MatrixCreateFromEuler", 2, 2, " ( rotVec )"},  {"MatrixMultiply", 3, 3, "( transformA , transformB )"},
      {"MatrixMulVector", 3, 3, "( transform , vector )"}, {"MatrixMulPoint", 3, 3, "( transform , point )"},
      {"getBoxCenter", 2, 2, "( box )"},               {"mSolveQuadratic", 4, 4, "(float a, float b, float c)"},
      {"mSolveQuartic", 6, 6, "(float a, float b, float c, float d, float e)"},
      {"mRound", 2, 2, "(float v)"},                   {"mFloatLength", 3, 3, "( val , numDecimals )"},
      {"mAtan", 3, 3, "( val )"},                      {"mClamp", 4, 4, "(float number, float min, float max)"},
   };
   MathScriptTest::startConsole();
   for (const Registration& r : registrations)
   {
      Namespace::Entry* entry = Namespace::global()->lookup(StringTable::insert(r.name));
      ASSERT_NE(entry, nullptr) << r.name;
      EXPECT_EQ(entry->mMinArgs, r.minArgs) << r.name;
      EXPECT_EQ(entry->mMaxArgs, r.maxArgs) << r.name;
      EXPECT_EQ(std::string(entry->mUsage).rfind(r.usageStart, 0), 0u) << r.name << ": " << entry->mUsage;
   }
}

// The readers take a text's numbers as a scan of "%g %g ..." takes them, whether every number is
// a plain decimal (read the quick way) or something else comes first (the scan reads the text):
// the same floats, bit for bit, and the components a text lacks left at 0.
TEST(MathScriptFunctions, VectorsAndRotationsReadAsTheScanReadsThem)
{
   const char* texts[] = {"1 2 3",       "1.5 -2 3",     "  -0.25\t2\n3  ", "1 2",          "",
                          "   ",         "7",            "+.5 5. -0",       "1-2",          "1.5.5 2",
                          "1,2,3",       "1 2 x",        "1e3 2 3",         "1 2e-3 3",     "0x10 1 1",
                          "inf 1 -nan",  "16777216 1 1", "16777217.5 0 0",  "0.0000000001 1", "0.00000000001 1",
                          "123.456789",  "3.4e38 1 1",   "1 2 3 4 5",       "- 1 2",        ".",
                          "0.1 0.2 0.3", "99999.99 0.7", "1.2.3",           "12x 3",        "0.333333343 1 2"};
   for (const char* text : texts)
   {
      F32 scanned[4] = {0, 0, 0, 0};
      std::sscanf(text, "%g %g %g", &scanned[0], &scanned[1], &scanned[2]);
      const Point3F v = MathScript::readVector(text);
      const F32 read[3] = {v.x, v.y, v.z};
      EXPECT_EQ(std::memcmp(read, scanned, sizeof read), 0) << '"' << text << '"';

      F32 scannedRotation[4] = {0, 0, 0, 0};
      std::sscanf(text, "%g %g %g %g", &scannedRotation[0], &scannedRotation[1], &scannedRotation[2],
                  &scannedRotation[3]);
      Point3F axis;
      F32 angle;
      MathScript::readRotation(text, axis, angle);
      const F32 rotation[4] = {axis.x, axis.y, axis.z, angle};
      EXPECT_EQ(std::memcmp(rotation, scannedRotation, sizeof rotation), 0) << '"' << text << '"';
   }
}
