// The number conversions: the general form against the C library's "%g", whole numbers as
// integers, the fixed form, number lists cut to their buffer, the float-to-integer rule, and
// the quick readings of short and leading decimals against strtod and of floats against
// strtof.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/numberConversion.h"

namespace
{
std::string printed(const char* format, double value)
{
   char text[400];
   std::snprintf(text, sizeof text, format, value);
   return text;
}

template <typename Writer>
std::string written(Writer writer, F64 value, U32 room = Number::TextSize)
{
   std::string text(room, '#');
   U32 length = writer(text.data(), value);
   EXPECT_EQ(text[length], '\0') << value;
   return text.substr(0, length);
}

const F64 Infinity = std::numeric_limits<F64>::infinity();

// A text and whether a quick reader reads it (else the caller reads it the general way).
struct QuickReading
{
   const char* text;
   bool quick;
};
} // namespace

TEST(NumberConversion, GeneralFormIsPrintfG)
{
   const F64 values[] = {0.0,     -0.0,      1.0,     -1.5,    0.1,     1.0 / 3,   123456.0, 1234567.0, 1e6,
                         1e-4,    1e-5,      1e15,    1e300,   -1e-300, 5e-324,    3.4028234663852886e38,
                         Infinity, -Infinity, std::nan(""), 999999.5, 0.00012345678, 100.0, 2.5e-7};
   for (F64 value : values)
      EXPECT_EQ(written(Number::formatGeneral, value), printed("%g", value)) << value;
   // Many magnitudes, and values beside those whose seventh digit is a 5 or that round up to a
   // power of ten.
   std::mt19937_64 random(20261226);
   std::uniform_real_distribution<F64> mantissa(-10.0, 10.0);
   std::uniform_int_distribution<S32> exponent(-20, 20);
   std::uniform_int_distribution<S32> sixDigits(100000, 999999);
   for (U32 i = 0; i < 100000; i++)
   {
      F64 value = mantissa(random) * std::pow(10.0, exponent(random));
      ASSERT_EQ(written(Number::formatGeneral, value), printed("%g", value)) << value;
      F64 tie = (sixDigits(random) + 0.5) * std::pow(10.0, exponent(random));
      for (F64 near : {tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e300), F64(F32(tie)),
                       9.999995 * std::pow(10.0, i % 30)})
         ASSERT_EQ(written(Number::formatGeneral, near), printed("%g", near)) << near;
   }
}

TEST(NumberConversion, WholeNumbersReadAsIntegers)
{
   struct Case
   {
      F64 value;
      const char* text;
   };
   const Case cases[] = {
      {1000000.0, "1000000"},
      {1234567.0, "1234567"},
      {-1234567.0, "-1234567"},
      {2147483648.0, "2147483648"},
      {4294967295.0, "4294967295"},
      {9007199254740993.0, "9007199254740992"},
      {1e18, "1000000000000000000"},
      {9223372036854774784.0, "9223372036854774784"},
      {-9223372036854774784.0, "-9223372036854774784"},
      // The integer form ends at 2^63: beyond, the general form.
      {9223372036854775808.0, "9.22337e+18"},
      {-9223372036854775808.0, "-9.22337e+18"},
      {1e20, "1e+20"},
      {-0.0, "0"},
      {0.0, "0"},
      {7.0, "7"},
      // Fractions keep the general form.
      {2.5, "2.5"},
      {1000000.5, "1e+06"},
      {0.1, "0.1"},
      {2.0000001, "2"},
      {Infinity, "inf"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(written(Number::formatFloat, c.value), c.text) << c.value;
   EXPECT_EQ(written(Number::formatFloat, std::nan("")), printed("%g", std::nan("")));
}

TEST(NumberConversion, WholeNumberTextReadsBackAsTheSameValue)
{
   for (F64 value : {1234567.0, 16777217.0, 123456789012.0, 9007199254740991.0, 4.5e17})
      EXPECT_EQ(std::stod(written(Number::formatFloat, value)), value);
}

TEST(NumberConversion, IntegersAndTheFixedForm)
{
   for (S64 value : {S64(0), S64(-1), S64(INT32_MIN), S64(INT32_MAX), INT64_MIN, INT64_MAX})
   {
      char text[Number::TextSize];
      U32 length = Number::formatInt(text, value);
      EXPECT_EQ(std::string(text, length), std::to_string(value));
   }
   for (F64 value : {0.0, -0.0, 2.0, -3.0, 1e20, 1.7976931348623157e308, -1.7976931348623157e308})
      EXPECT_EQ(written(Number::formatFixed, value, Number::FixedTextSize), printed("%.0f", value)) << value;
}

// Every count of digits, each side of each power of ten and of the 32-bit and 64-bit ends, and
// a run of small numbers, written as "%lld" writes them.
TEST(NumberConversion, IntegersOfEveryLengthAreWrittenAsPrintfWritesThem)
{
   std::vector<S64> values;
   for (S64 value = -2000; value <= 20000; value++)
      values.push_back(value);
   for (U64 power = 1; power <= U64(INT64_MAX) / 10; power *= 10)
      for (S64 near : {S64(power) * 10 - 1, S64(power) * 10, S64(power) * 10 + 1})
      {
         values.push_back(near);
         values.push_back(-near);
      }
   for (S64 edge : {S64(INT32_MAX), S64(INT32_MIN), S64(UINT32_MAX), S64(UINT32_MAX) + 1, INT64_MAX, INT64_MIN,
                    INT64_MIN + 1})
      for (S64 delta : {S64(-1), S64(0), S64(1)})
         if (!((edge == INT64_MAX && delta > 0) || (edge == INT64_MIN && delta < 0)))
            values.push_back(edge + delta);
   for (S64 value : values)
   {
      char text[Number::TextSize];
      std::memset(text, 'x', sizeof(text));
      U32 length = Number::formatInt(text, value);
      std::string expected = std::to_string(value);
      ASSERT_EQ(std::string(text), expected) << value;
      ASSERT_EQ(length, expected.size()) << value;
   }
}

TEST(NumberConversion, ListsAreSpacedAndCutLikeABoundedPrintf)
{
   const F32 values[] = {1.0f, -0.5f, 1234567.0f, 3.25e-8f};
   std::string whole = printed("%g", values[0]) + " " + printed("%g", values[1]) + " " + printed("%g", values[2]) +
                       " " + printed("%g", values[3]);
   for (U32 size : {1u, 2u, 5u, 13u, 20u, 64u})
   {
      char text[64];
      U32 length = Number::formatGeneralList(text, size, values, 4);
      std::string expected = whole.substr(0, size - 1);
      EXPECT_EQ(std::string(text), expected) << size;
      EXPECT_EQ(length, expected.size()) << size;
   }
   char text[8] = "unused";
   EXPECT_EQ(Number::formatGeneralList(text, 8, values, 0), 0u);
   EXPECT_STREQ(text, "");
}

TEST(NumberConversion, FloatToIntTruncatesTowardZeroAndClamps)
{
   struct Case
   {
      F64 value;
      S64 integer;
   };
   const Case cases[] = {
      {2.9, 2},
      {-2.9, -2},
      {0.5, 0},
      {-0.5, 0},
      {4294967295.0, 4294967295},
      {-2147483649.0, -2147483649},
      {9.2e18, 9200000000000000000},
      {1e300, INT64_MAX},
      {9223372036854775807.0, INT64_MAX},
      {-1e300, INT64_MIN},
      {-9223372036854775808.0, INT64_MIN},
      {9223372036854775808.0, INT64_MAX},
      {-9223372036854774784.0, -9223372036854774784},
      {Infinity, INT64_MAX},
      {-Infinity, INT64_MIN},
      {std::nan(""), 0},
   };
   for (const Case& c : cases)
      EXPECT_EQ(Number::floatToInt(c.value), c.integer) << c.value;
}

namespace
{
// The bits of a double, so that -0 and 0 differ.
U64 bitsOf(F64 value)
{
   U64 bits;
   std::memcpy(&bits, &value, sizeof bits);
   return bits;
}

// The quick reader either declines or gives exactly strtod's value.
void expectShortDecimalIsStrtod(const char* text)
{
   F64 quick;
   if (Number::readShortDecimal(text, quick))
   {
      EXPECT_EQ(bitsOf(quick), bitsOf(std::strtod(text, nullptr))) << text;
   }
}
} // namespace

TEST(NumberConversion, ShortDecimalsReadAsStrtodReadsThem)
{
   const QuickReading cases[] = {
      {"0.5", true},          {"-0.5", true},         {"-0", true},
      {"0", true},            {"1.", true},           {".25", true},
      {"3.14159", true},      {"1e-05", true},        {"1.5E+10", true},
      {"-2.5e3", true},       {"0.001", true},        {"123456789012345", true},
      {"0.000000000000000000001", true},               {"1e22", true},
      {"1e-22", true},        {"0.1e-21", true},      {"9.99999e+21", true},
      // Beyond the exact range, or not a plain decimal: the general reader's.
      {"1e23", false},        {"1e-23", false},       {"1234567890123456", false},
      {"1.0000000000000000", false},                   {"", false},
      {"-", false},           {".", false},           {"1e", false},
      {"1e+", false},         {"+1.5", false},        {" 1.5", false},
      {"1.5 ", false},        {"1.5x", false},        {"1..5", false},
      {"0x10", false},        {"inf", false},         {"nan", false},
      {"1e1000", false},      {"--1", false},
   };
   for (const QuickReading& c : cases)
   {
      F64 value;
      EXPECT_EQ(Number::readShortDecimal(c.text, value), c.quick) << c.text;
      expectShortDecimalIsStrtod(c.text);
   }
   // The texts floats are written as, and longer ones, over many magnitudes.
   std::mt19937_64 random(20261224);
   std::uniform_real_distribution<F64> mantissa(-10.0, 10.0);
   std::uniform_int_distribution<S32> exponent(-30, 30);
   char text[64];
   for (U32 i = 0; i < 200000; i++)
   {
      const F64 value = mantissa(random) * std::pow(10.0, exponent(random));
      Number::formatFloat(text, value);
      expectShortDecimalIsStrtod(text);
      std::snprintf(text, sizeof text, "%.15g", value);
      expectShortDecimalIsStrtod(text);
      std::snprintf(text, sizeof text, "%.*f", S32(i % 12), value);
      expectShortDecimalIsStrtod(text);
   }
}

// A decimal with white space after it, as a vector's first number stands, is read as strtod
// reads the text's start; a text of any other start is left to strtod.
TEST(NumberConversion, LeadingDecimalsReadAsStrtodReadsTheTextsStart)
{
   const QuickReading cases[] = {
      {"4.5 -2 0", true},  {"-0.25\t1", true}, {"12 apples", true},  {"0 0 1", true},     {"5. 1", true},
      {".5\n", true},      {"1.5", false},      {"1e5 2", false},     {"1.5x 2", false},   {" 1 2", false},
      {"+1 2", false},     {"1,2", false},      {"0x10 1", false},    {"", false},         {". 1", false},
      {"1234567890123456 1", false},
   };
   for (const QuickReading& c : cases)
   {
      F64 value = 12345;
      EXPECT_EQ(Number::readLeadingDecimal(c.text, value), c.quick) << c.text;
      if (c.quick)
      {
         const F64 expected = std::strtod(c.text, nullptr);
         EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << c.text;
      }
   }
   // Vectors of the general form's numbers, read by their first.
   std::mt19937_64 random(20261226);
   std::uniform_real_distribution<F64> mantissa(-10.0, 10.0);
   std::uniform_int_distribution<S32> exponent(-12, 12);
   for (U32 i = 0; i < 100000; i++)
   {
      char text[64];
      const U32 length = Number::formatGeneral(text, mantissa(random) * std::pow(10.0, exponent(random)));
      std::snprintf(text + length, sizeof text - length, " %g 0", mantissa(random));
      F64 value;
      if (Number::readLeadingDecimal(text, value))
      {
         const F64 expected = std::strtod(text, nullptr);
         ASSERT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << text;
      }
   }
}

// The value of a float's general text found without the text is the value strtod reads from
// that text, bit for bit, over many magnitudes and near the places where six digits round up
// (ties, powers of ten, ...5 in the seventh digit); where it is not found, the magnitude is out of
// its range or the scaled value too near halfway.
TEST(NumberConversion, GeneralTextValueIsTheTextsValue)
{
   auto expectTextValue = [](F64 value) {
      char text[64];
      Number::formatGeneral(text, value);
      const F64 fromText = std::strtod(text, nullptr);
      F64 read;
      bool found = Number::generalTextValue(value, read);
      if (found)
      {
         EXPECT_EQ(std::memcmp(&read, &fromText, sizeof read), 0) << value << " " << text;
      }
      return found;
   };
   // Within the range nearly every value is found (all but those within a millionth of halfway).
   std::mt19937_64 random(20261225);
   std::uniform_real_distribution<F64> mantissa(-10.0, 10.0);
   std::uniform_int_distribution<S32> exponent(-16, 13);
   U32 found = 0;
   for (U32 i = 0; i < 200000; i++)
      found += expectTextValue(mantissa(random) * std::pow(10.0, exponent(random)));
   EXPECT_GT(found, 199900u);
   for (F64 value : {0.1, 1.0 / 3, 2.0 / 3, 0.5, 1.5, 999999.5, 99999.95, 9.999995, 9.9999949999, 1e-17, 1e15,
                     123456.5, 0.0001234565, 1e5, 1e-5, 3.4028234663852886e38, 1e-300, 5e-324})
   {
      expectTextValue(value);
      expectTextValue(-value);
      expectTextValue(std::nextafter(value, 0.0));
      expectTextValue(std::nextafter(value, 1e300));
   }
   // Values near halfway between two six-digit readings, as arithmetic with halves and tenths
   // makes them ('%x += %v * 0.5', 37.80835): each is found, as the text reads it, unless it
   // is halfway exactly; single-precision values among them, as the language keeps its floats.
   std::uniform_int_distribution<S32> sixDigits(100000, 999999);
   std::uniform_int_distribution<S32> nearExponent(-16, 0);
   U32 nearFound = 0;
   for (U32 i = 0; i < 100000; i++)
   {
      const F64 tie = (sixDigits(random) + 0.5) * std::pow(10.0, nearExponent(random) - 5);
      const F64 single = F64(F32(tie));
      nearFound += expectTextValue(tie) + expectTextValue(std::nextafter(tie, 0.0)) +
                   expectTextValue(std::nextafter(tie, 1e300)) + expectTextValue(single);
   }
   EXPECT_GT(nearFound, 399000u);
   F64 read;
   EXPECT_FALSE(Number::generalTextValue(123456.5, read)); // halfway exactly: the text decides
   EXPECT_FALSE(Number::generalTextValue(0.0, read));
   EXPECT_FALSE(Number::generalTextValue(std::numeric_limits<F64>::infinity(), read));
   EXPECT_FALSE(Number::generalTextValue(std::numeric_limits<F64>::quiet_NaN(), read));
   EXPECT_FALSE(Number::generalTextValue(1e15, read));
   EXPECT_FALSE(Number::generalTextValue(1e-18, read));
}

// readFloat reads what strtof reads, to the same float and the same end, for plain decimals
// (readPlainFloat's quick way) and everything else; readPlainFloat leaves the rest to it.
TEST(NumberConversion, FloatsReadAsStrtofReadsThem)
{
   auto expectAsStrtof = [](const std::string& text) {
      char* end;
      const F32 expected = std::strtof(text.c_str(), &end);
      const char* at = text.c_str();
      F32 read = 12345;
      const bool found = Number::readFloat(at, read);
      ASSERT_EQ(found, end != text.c_str()) << '"' << text << '"';
      if (!found)
         return;
      EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << '"' << text << '"';
      EXPECT_EQ(at, end) << '"' << text << '"';
   };
   for (const char* text : {"0", "-0", "+0", "1", "-1.5", ".5", "5.", ".", "-", "+", "", "  \t\n 7", "1.5.5", "1e5",
                            "1E-3", "0x1p3", "0x", "inf", "-nan", "16777216", "16777217", "0.0000000001",
                            "0.00000000001", "3.4028235e38", "1,5", "12abc", "9.999999", "0.1", "1-2", "00000000000001"})
      expectAsStrtof(text);
   // Random decimals of every length around the quick way's limits, with what may follow them.
   std::mt19937 random(20261226);
   const char* after[] = {"", " 2", "x", ",", "e", "e5", ".", "-3", "\t"};
   for (U32 i = 0; i < 200000; i++)
   {
      std::string text = random() % 4 == 0 ? "-" : "";
      const U32 whole = random() % 9, decimals = random() % 12;
      for (U32 d = 0; d < whole; d++)
         text += char('0' + random() % 10);
      if (decimals || random() % 2)
         text += '.';
      for (U32 d = 0; d < decimals; d++)
         text += char('0' + random() % 10);
      text += after[random() % (sizeof after / sizeof after[0])];
      expectAsStrtof(text);
   }
   // Beyond the quick way's limits readPlainFloat declines, leaving the text where it was.
   for (const char* text : {"1e5", "16777217", "0.00000000001", "inf", "0x10", "1.5.5", "."})
   {
      const char* at = text;
      F32 value;
      EXPECT_FALSE(Number::readPlainFloat(at, value)) << text;
      EXPECT_EQ(at, text);
   }
}
