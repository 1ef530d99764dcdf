// The platform clocks: real and virtual milliseconds, calendar time, sleeping, and the
// platform random number.
#include <gtest/gtest.h>

#include <ctime>

#include "platform/platformTime.h"

// Checks the platform's clocks against the C library's readings, or against their own earlier
// readings around a sleep or an advance, and the random numbers against their range. Elapsed times
// are differences of U32 values, which stay right when the counter wraps. Upper bounds are wide so
// that a busy machine does not fail them.
TEST(PlatformTime, RealMillisecondsAdvanceAcrossASleep)
{
   U32 before = Platform::getRealMilliseconds();
   Platform::sleep(20);
   U32 elapsed = Platform::getRealMilliseconds() - before;
   EXPECT_GE(elapsed, 20u);
   EXPECT_LT(elapsed, 5000u);
}

TEST(PlatformTime, RealMillisecondsFollowTheMonotonicClock)
{
   timespec now;
   clock_gettime(CLOCK_MONOTONIC, &now);
   // The sum is made in 64 bits and then cut to 32, so that it wraps as the U32 reading does.
   U32 expected = U32(U64(now.tv_sec) * 1000u + U64(now.tv_nsec) / 1000000u);
   EXPECT_LT(Platform::getRealMilliseconds() - expected, 1000u);
}

TEST(PlatformTime, VirtualClockMovesOnlyWhenAdvanced)
{
   U32 start = Platform::getVirtualMilliseconds();
   Platform::sleep(2);
   EXPECT_EQ(Platform::getVirtualMilliseconds(), start);
   Platform::advanceTime(40);
   Platform::advanceTime(2);
   // Measured from start, since the virtual clock need not begin at 0.
   EXPECT_EQ(Platform::getVirtualMilliseconds(), start + 42);
}

TEST(PlatformTime, TimeIsSecondsSince1970)
{
   U32 expected = U32(U64(std::time(nullptr)));
   U32 now = Platform::getTime();
   // expected is read first; a clock behind it would make the unsigned difference huge and fail.
   EXPECT_LE(now - expected, 1u);
   // Later than 2020-01-01.
   EXPECT_GT(now, 1577836800u);
}

TEST(PlatformTime, LocalTimeMatchesTheCLibrary)
{
   LocalTime lt;
   std::time_t now = std::time(nullptr);
   Platform::getLocalTime(lt);
   std::tm expected;
   localtime_r(&now, &expected);
   // Compare down to the hour, which a second's tick between the two readings rarely moves.
   EXPECT_EQ(lt.year, expected.tm_year);
   EXPECT_EQ(lt.yearday, expected.tm_yday);
   EXPECT_EQ(lt.month, expected.tm_mon);
   EXPECT_EQ(lt.monthday, expected.tm_mday);
   EXPECT_EQ(lt.weekday, expected.tm_wday);
   EXPECT_EQ(lt.hour, expected.tm_hour);
   EXPECT_LT(lt.min, 60);
   // Allows 60, the value a leap second takes.
   EXPECT_LT(lt.sec, 61);
   EXPECT_EQ(lt.isdst, expected.tm_isdst > 0);
}

TEST(PlatformTime, RandomNumbersLieInTheUnitIntervalAndVary)
{
   F32 first = Platform::getRandom();
   bool varied = false;
   for (int i = 0; i < 100; i++)
   {
      F32 value = Platform::getRandom();
      ASSERT_GE(value, 0.0f);
      ASSERT_LT(value, 1.0f);
      varied = varied || value != first;
   }
   EXPECT_TRUE(varied);
}
