// Assertion checks before the assertion handler exists: fatal kinds end the process with
// status 1 after printing their line, warnings print and let the program continue.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/platformAssert.h"
#include "platform/types.h"

TEST(FixedWidthTypes, HaveTheirSizes)
{
   EXPECT_EQ(sizeof(U8), 1u);
   EXPECT_EQ(sizeof(S16), 2u);
   EXPECT_EQ(sizeof(U32), 4u);
   EXPECT_EQ(sizeof(S64), 8u);
   EXPECT_EQ(sizeof(F32), 4u);
   EXPECT_EQ(sizeof(F64), 8u);
}

TEST(AssertDeathTest, FatalKindsPrintAndExitWithStatusOne)
{
   EXPECT_EXIT(AssertFatal(1 == 2, "sums are wrong"), testing::ExitedWithCode(1),
               "Fatal: \\(.*platformAssertTest.cpp @ [0-9]+\\) sums are wrong");
   EXPECT_EXIT(AssertISV(false, formatToScratch("value %d", 42)), testing::ExitedWithCode(1),
               "Fatal-ISV: \\(.* @ [0-9]+\\) value 42");
}

TEST(Assert, WarningOnlyPrints)
{
   testing::internal::CaptureStderr();
   AssertWarn(false, "just a warning");
   AssertWarn(true, "never printed");
   std::string output = testing::internal::GetCapturedStderr();
   EXPECT_NE(output.find("Warning: ("), std::string::npos);
   EXPECT_NE(output.find("just a warning"), std::string::npos);
   EXPECT_EQ(output.find("never printed"), std::string::npos);
}

TEST(Assert, FormatToScratchCutsLongOutput)
{
   std::string longText(5000, 'x');
   const char* text = formatToScratch("%s", longText.c_str());
   EXPECT_EQ(std::strlen(text), 4095u);
}
