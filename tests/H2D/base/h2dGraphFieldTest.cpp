// Tests of graph fields: the keys, the value look-up with repeats and scale, the bounds and their
// corrections, the groups' random draws, the named curve list's editing operations and the
// "2DGF" stream level with the named curves' record.
#include "H2D/base/h2dGraphField.h"
#include "H2D/base/h2dGraphFieldList.h"

#include "console/console.h"
#include "core/memStream.h"
#include "math/mMathFn.h"
#include "support/consoleCapture.h"
#include "support/engineStart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Starts the console before each test and turns the deprecated-file preference off, because many
// tests compare the captured console text in full and a stray line would fail them. The curves
// themselves are built inside the tests, in a fixed order: setBounds first, which leaves one key
// at time 0, then addDataKey.
class GraphField : public ::testing::Test
{
protected:
   void SetUp() override
   {
      EngineStart::startConsole();
      Con::setBoolVariable("$pref::H2D::warnFileDeprecated", false);
   }
};

// The curve with keys (0, 0) and (10, 100) over a span of 10.
h2dGraphField ramp()
{
   h2dGraphField field;
   // The bounds have to come first: they set the span that addDataKey checks against, and the last
   // argument, the default value 0, becomes the key at time 0.
   field.setBounds(10.0f, 0.0f, 100.0f, 0.0f);
   field.addDataKey(10.0f, 100.0f);
   return field;
}

std::vector<U8> save(h2dGraphField& field, U32 version, U32 key = 2)
{
   std::vector<U8> bytes(1024);
   MemStream stream(U32(bytes.size()), bytes.data());
   // EXPECT and not ASSERT, since ASSERT returns without a value and so cannot stand in a function
   // that returns the bytes.
   EXPECT_TRUE(field.saveStreamVersion(stream, key, version));
   // The stream position is the number of bytes written. Cutting the buffer there lets tests
   // compare sizes and keeps unused zeros away from the loader.
   bytes.resize(stream.getPosition());
   return bytes;
}

template <class Loader>
bool load(Loader& loader, std::vector<U8> bytes)
{
   // The bytes were taken by value, so the stream reads from a private copy that lives until the
   // load is over, and the caller's bytes can be loaded again.
   MemStream stream(U32(bytes.size()), bytes.data(), true, false);
   return loader.loadStream(stream);
}

std::vector<std::pair<F32, F32>> keysOf(const h2dGraphField& field)
{
   std::vector<std::pair<F32, F32>> keys;
   for (U32 i = 0; i < field.getDataKeyCount(); ++i)
      keys.emplace_back(field.getDataKeyTime(i), field.getDataKeyValue(i));
   return keys;
}
} // namespace

TEST_F(GraphField, ValuesAtTimesWithAndWithoutRepeats)
{
   // The time is clamped to the span, multiplied by the passes (repeat + 1) and folded by the
   // remainder of 10.0001. With one repeat, 7.5 gives 15, which folds to 4.9999 and reads 49.999;
   // 5 gives 10, which does not fold and reads the last key's 100.
   const struct
   {
      F32 timeRepeat;
      F32 valueScale;
      F32 time;
      F32 expected;
   } cases[] = {
      {0, 1, 5.0f, 50.0f},
      {0, 1, 20.0f, 100.0f},     // beyond the span: clamped to its end
      {0, 1, -3.0f, 0.0f},       // before it: clamped to its start
      {0, 1, 0.00005f, 0.0f},    // near zero reads the first key
      {0, 1, 2.5f, 25.0f},
      {0, 1, 10.0f, 100.0f},     // the end does not fold back to the start
      {1, 1, 2.5f, 50.0f},
      {1, 1, 5.0f, 100.0f},
      {1, 1, 7.5f, 49.999f},     // just under 50: the second pass
      {2, 1, 5.0f, 50.0f},       // three passes: 15 folds to just under 5
      {0, 2, 5.0f, 100.0f},
      {0, 0.5f, 0.0f, 0.0f},
   };
   for (const auto& c : cases)
   {
      h2dGraphField field = ramp();
      ASSERT_TRUE(field.setTimeRepeat(c.timeRepeat));
      ASSERT_TRUE(field.setValueScale(c.valueScale));
      // The tolerance has to exceed 0.001, the amount by which the third-pass case falls short of
      // 50.
      EXPECT_NEAR(field.getGraphValue(c.time), c.expected, 0.002f)
         << "repeat " << c.timeRepeat << " scale " << c.valueScale << " time " << c.time;
   }
   h2dGraphField field = ramp();
   field.setTimeRepeat(1.0f);
   // The tolerance above would let exactly 50 through, so this strict check makes sure that the
   // second pass lands just below it.
   EXPECT_LT(field.getGraphValue(7.5f), 50.0f);
}

namespace
{
// The look-up as a walk from the first key, the way curves were read before they were searched
// by bisection: the answers the search must keep, bit for bit.
F32 linearLookUp(const h2dGraphField& field, F32 time)
{
   constexpr F32 Tolerance = 0.0001f;
   const U32 count = field.getDataKeyCount();
   if (count == 0)
      return 0.0f;
   const F32 scale = field.getValueScale();
   // This reads the first key in time order, which need not be the one at time 0: with a key at
   // -5, time 0 answers the value stored at -5.
   if (mFabsF(time) < Tolerance || count < 2)
      return field.getDataKeyValue(0) * scale;
   const F32 clamped = mMinF(mMaxF(time, 0.0f), field.getMaxTime());
   // The stored repeat counts passes, 1 when there are no repeats. The divisor is a little longer
   // than the span so that its end stays where it is: 10 stays 10, where a remainder by exactly 10
   // would give 0 and read the start.
   const F32 local = mFmodF(clamped * field.getStoredTimeRepeat(), field.getMaxTime() + Tolerance);
   if (field.getDataKeyTime(count - 1) <= local)
      return field.getDataKeyValue(count - 1) * scale;
   U32 index = 0;
   // The negated >= is not the same as <: with a time that is not a number both comparisons are
   // false, so this form walks on to the end, while < would stop at the first key.
   while (index < count && !(field.getDataKeyTime(index) >= local))
      ++index;
   // A time that is not a number arrives here and answers the last key. An ordinary time has
   // already been compared with the last key above, so its walk stops earlier.
   if (index == count)
      return field.getDataKeyValue(count - 1) * scale;
   // The first key has none before it to blend with, and a time within the tolerance of a key
   // takes that key's value as it is.
   if (index == 0 || mFabsF(field.getDataKeyTime(index) - local) < Tolerance)
      return field.getDataKeyValue(index) * scale;
   const F32 beforeTime = field.getDataKeyTime(index - 1), afterTime = field.getDataKeyTime(index);
   // On the ramp, time 2.5 lies between 0 and 10, so m is 0.25 and the value 0.75 * 0 + 0.25 * 100
   // = 25. Keep the form of the blend below: a rearranged one can round differently, and the test
   // compares bits.
   const F32 m = (local - beforeTime) / (afterTime - beforeTime);
   return ((1.0f - m) * field.getDataKeyValue(index - 1) + m * field.getDataKeyValue(index)) * scale;
}

bool sameBits(F32 a, F32 b)
{
   // == would call 0 and -0 equal and a NaN unequal to itself; comparing the bytes avoids both.
   return std::memcmp(&a, &b, sizeof a) == 0;
}
} // namespace

TEST_F(GraphField, LookUpsAnswerAsTheWalkFromTheFirstKeyDidForEveryKeyLayout)
{
   const F32 inf = std::numeric_limits<F32>::infinity();
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   struct Layout
   {
      const char* what;
      F32 maxTime;
      std::vector<std::pair<F32, F32>> keys; // added after the bounds' own key (0, 1)
      F32 timeRepeat;
      F32 valueScale;
   };
   // Each layout aims at one branch of the look-up or one odd spacing of keys. In the last one the
   // second key at 5 replaces the first and the key at 0 replaces the bounds' own, which leaves
   // (0, 4) and (5, 9).
   std::vector<Layout> layouts = {
      {"the bounds' key alone", 10.0f, {}, 0, 1},
      {"two keys", 10.0f, {{10, 100}}, 0, 1},
      {"three keys, repeated and scaled", 10.0f, {{4, -20}, {10, 100}}, 2, 0.5f},
      {"keys before zero", 10.0f, {{-5, 3}, {-0.00005f, 7}, {6, 2}}, 0, 1},
      {"keys closer than the tolerance", 1.0f, {{0.00002f, 5}, {0.00004f, 6}, {0.5f, 1}, {0.50005f, 9}}, 0, 1},
      {"the last key short of the span", 10.0f, {{3, 30}, {7, 70}}, 1, 1},
      {"keys at the span's end and beyond any time", inf, {{-inf, 4}, {1e30f, 8}, {inf, 2}}, 0, 1},
      {"a key replaced at an equal time", 10.0f, {{5, 1}, {5, 9}, {0, 4}}, 0, 2},
   };
   // Many keys: odd counts and even, spaced evenly and in clusters.
   for (U32 count : {31u, 64u, 1000u, 4097u})
   {
      // The odd counts, 31 and 4097, are also read with three repeats; the even ones run without
      // any.
      Layout many{"many keys", 100.0f, {}, count % 2 ? 3.0f : 0.0f, 1};
      for (U32 i = 1; i < count; ++i)
      {
         const F32 even = 100.0f * F32(i) / F32(count);
         // Every third key is pulled towards the start, for example from 60 to 36, so keys arrive
         // out of time order and bunch up. The values step by 37 modulo 101, which keeps them
         // within 0 to 100 and makes neighbours differ, so that picking the wrong key shows.
         many.keys.emplace_back(i % 3 ? even : even * even / 100.0f, F32((i * 37) % 101));
      }
      layouts.push_back(many);
   }
   for (const Layout& layout : layouts)
   {
      h2dGraphField field;
      // The value range holds the values of every layout, and the default 1 makes the first key
      // (0, 1).
      field.setBounds(layout.maxTime, -1000.0f, 1000.0f, 1.0f);
      for (const auto& key : layout.keys)
         field.addDataKey(key.first, key.second);
      ASSERT_TRUE(field.setTimeRepeat(layout.timeRepeat));
      ASSERT_TRUE(field.setValueScale(layout.valueScale));
      // Every key's time, the times a little either side of it and half way to the next, and
      // times outside the span and not numbers at all.
      std::vector<F32> times = {0.0f, -0.0f, 0.00005f, -1.0f, -inf, inf, nan, 1e-30f, 1e30f, layout.maxTime,
                                layout.maxTime * 2.0f, layout.maxTime * 0.5f};
      for (U32 i = 0; i < field.getDataKeyCount(); ++i)
      {
         const F32 t = field.getDataKeyTime(i);
         for (F32 offset : {0.0f, 0.00005f, -0.00005f, 0.001f, -0.001f})
            times.push_back(t + offset);
         // The nearest representable times on both sides of the key show on which side the search
         // lands. The fixed offsets above cannot do this everywhere: near 1e30 they are lost in
         // rounding.
         times.push_back(std::nextafter(t, inf));
         times.push_back(std::nextafter(t, -inf));
         if (i + 1 < field.getDataKeyCount())
            times.push_back((t + field.getDataKeyTime(i + 1)) * 0.5f);
      }
      for (F32 time : times)
      {
         // Both look-ups read the same field, so a difference can come only from how the key is
         // found or blended.
         const F32 expected = linearLookUp(field, time), actual = field.getGraphValue(time);
         // ASSERT ends the test at the first mismatch, as one broken search could otherwise report
         // thousands of times.
         ASSERT_TRUE(sameBits(actual, expected))
            << layout.what << " (" << field.getDataKeyCount() << " keys) at time " << time << ": " << actual
            << " where the walk answered " << expected;
      }
   }
}

TEST_F(GraphField, ACurveWithOneKeyAnswersItEverywhere)
{
   h2dGraphField field;
   field.setBounds(1000.0f, 0.0f, 100.0f, 1.0f);
   // The times lie before, inside, at the end of and beyond the span of 1000; with one key there
   // is nothing to blend, so they agree.
   for (F32 time : {-5.0f, 0.0f, 0.5f, 999.0f, 1000.0f, 5000.0f})
      EXPECT_FLOAT_EQ(field.getGraphValue(time), 1.0f) << time;
   // The value scale applies to a lone key as well: 1 * 3.
   field.setValueScale(3.0f);
   EXPECT_FLOAT_EQ(field.getGraphValue(10.0f), 3.0f);
   // A curve never bounded has no keys and answers 0.
   EXPECT_FLOAT_EQ(h2dGraphField().getGraphValue(1.0f), 0.0f);
}

TEST_F(GraphField, KeysInsertInTimeOrderAndReplaceAtEqualTimes)
{
   h2dGraphField field = ramp();
   // The answer is the index at which the key ended up. Adding time 2 next also answers 1, because
   // it pushes the key at 5 on to index 2, which is where the replacement then finds it.
   EXPECT_EQ(field.addDataKey(5.0f, 20.0f), 1);
   EXPECT_EQ(field.addDataKey(2.0f, 70.0f), 1);
   EXPECT_EQ(field.addDataKey(5.0f, 30.0f), 2);     // replaces the value at 5
   EXPECT_EQ(field.addDataKey(-1.0f, 40.0f), 0);    // sorts before the time-0 key
   startConsoleCapture();
   // Here -1 is the answer for a refused key, not an index. A time beyond the span is refused,
   // although the negative time just above was accepted.
   EXPECT_EQ(field.addDataKey(11.0f, 1.0f), -1);
   EXPECT_EQ(takeConsoleCapture(), "h2dGraphField::addDataKey() - Time is out of bounds! (time:11.000000)\n");
   const std::vector<std::pair<F32, F32>> expected = {{-1, 40}, {0, 0}, {2, 70}, {5, 30}, {10, 100}};
   EXPECT_EQ(keysOf(field), expected);
   // Between 2 and 5 the value runs from 70 to 30.
   EXPECT_NEAR(field.getGraphValue(3.5f), 50.0f, 1e-4f);
}

TEST_F(GraphField, EditingKeysRefusesTheFirstAndIndicesOutOfRange)
{
   h2dGraphField field = ramp();
   startConsoleCapture();
   EXPECT_FALSE(field.removeDataKey(0));
   EXPECT_FALSE(field.removeDataKey(2));
   EXPECT_FALSE(field.setDataKeyValue(5, 1.0f));
   // A look-up out of range answers 0, which is also a valid value and time, so the warning alone
   // tells the two apart.
   EXPECT_FLOAT_EQ(field.getDataKeyValue(2), 0.0f);
   EXPECT_FLOAT_EQ(field.getDataKeyTime(2), 0.0f);
   // The number after "of" is the highest valid index, not the count: with two keys the indices
   // are 0 and 1.
   EXPECT_EQ(takeConsoleCapture(), "removeDataKey() - Cannot remove first Data-Key!\n"
                                   "removeDataKey() - Index out of range! (2 of 1)\n"
                                   "setDataKeyValue() - Index out of range! (5 of 1)\n"
                                   "getDataKeyValue() - Index out of range! (2 of 1)\n"
                                   "getDataKeyTime() - Index out of range! (2 of 1)\n");
   // With the end key lowered to 80, the middle of the ramp reads 40.
   EXPECT_TRUE(field.setDataKeyValue(1, 80.0f));
   EXPECT_FLOAT_EQ(field.getGraphValue(5.0f), 40.0f);
   EXPECT_TRUE(field.removeDataKey(1));
   EXPECT_EQ(field.getDataKeyCount(), 1u);

   field.addDataKey(3.0f, 9.0f);
   field.addDataKey(6.0f, 9.0f);
   // Clearing does not leave the curve empty: the key at time 0 with the default value remains, so
   // look-ups still have something to read.
   field.clearDataKeys();
   const std::vector<std::pair<F32, F32>> single = {{0, 0}};
   EXPECT_EQ(keysOf(field), single);
}

TEST_F(GraphField, SetBoundsCorrectsWhatIsNotValid)
{
   // The corrections run one after another and later ones see the corrected values. In the first
   // case the empty range 5 to 5 is widened to 5.001 before the default 9 is checked, and the
   // default then falls to the minimum. In the second the limits are swapped first, so the default
   // 3 is in range and gives no warning.
   const struct
   {
      F32 maxTime, minValue, maxValue, defaultValue;
      const char* warnings;
      F32 storedMaxTime, storedMin, storedMax, storedDefault;
   } cases[] = {
      {0, 5, 5, 9,
       "h2dGraphField::setBounds() - Max Time is not valid! (maxTime:0.000000\n"
       "h2dGraphField::setBounds() - Value Range has no scale! (minValue:5.000000 / maxValue:5.000000)\n"
       "h2dGraphField::setBounds() - Default Value is out of range! (minValue:5.000000 / maxValue:5.001000 / "
       "defaultValue:9.000000)\n",
       1, 5, 5.001f, 5},
      {2, 10, -10, 3,
       "h2dGraphField::setBounds() - Value Range is not normalised! (minValue:10.000000 / maxValue:-10.000000)\n", 2,
       -10, 10, 3},
      {-4, 0, 1, 0.5f, "h2dGraphField::setBounds() - Max Time is not valid! (maxTime:-4.000000\n", 1, 0, 1, 0.5f},
      {3, 0, 1, 1, "", 3, 0, 1, 1},
   };
   for (const auto& c : cases)
   {
      h2dGraphField field;
      startConsoleCapture();
      field.setBounds(c.maxTime, c.minValue, c.maxValue, c.defaultValue);
      EXPECT_EQ(takeConsoleCapture(), c.warnings);
      EXPECT_FLOAT_EQ(field.getMaxTime(), c.storedMaxTime);
      EXPECT_FLOAT_EQ(field.getMinValue(), c.storedMin);
      EXPECT_FLOAT_EQ(field.getMaxValue(), c.storedMax);
      EXPECT_FLOAT_EQ(field.getDefaultValue(), c.storedDefault);
      // The key at time 0 takes the corrected default, not the one passed in.
      const std::vector<std::pair<F32, F32>> single = {{0, c.storedDefault}};
      EXPECT_EQ(keysOf(field), single);
   }
}

TEST_F(GraphField, RepeatAndScaleRefuseNegativeValues)
{
   h2dGraphField field = ramp();
   EXPECT_TRUE(field.setTimeRepeat(2.0f));
   EXPECT_FLOAT_EQ(field.getTimeRepeat(), 2.0f);
   // The stored number counts passes over the span: two repeats after the first pass make three.
   // getTimeRepeat takes the one off again.
   EXPECT_FLOAT_EQ(field.getStoredTimeRepeat(), 3.0f);
   startConsoleCapture();
   EXPECT_FALSE(field.setTimeRepeat(-1.0f));
   EXPECT_FALSE(field.setValueScale(-0.5f));
   EXPECT_EQ(takeConsoleCapture(), "h2dGraphField::setTimeRepeat() - Invalid Time Repeat! (-1.000000)\n"
                                   "h2dGraphField::setValueScale() - Invalid Value Scale! (-0.500000)\n");
   // A refused value leaves the earlier setting in force.
   EXPECT_FLOAT_EQ(field.getTimeRepeat(), 2.0f);
   EXPECT_FLOAT_EQ(field.getValueScale(), 1.0f);
}

TEST_F(GraphField, CopyMergesKeysIntoTheOtherCurve)
{
   h2dGraphField source = ramp();
   source.setTimeRepeat(2.0f);
   source.setValueScale(0.5f);
   h2dGraphField other;
   other.setBounds(20.0f, -5.0f, 5.0f, 1.0f);
   other.addDataKey(3.0f, 4.0f);
   // The scale, the repeat and the bounds are overwritten, but the target's keys are not cleared
   // first. A caller who wants an exact copy has to clear the target's keys itself.
   source.copyTo(other);
   EXPECT_FLOAT_EQ(other.getStoredTimeRepeat(), 3.0f);
   EXPECT_FLOAT_EQ(other.getValueScale(), 0.5f);
   EXPECT_FLOAT_EQ(other.getMaxTime(), 10.0f);
   EXPECT_FLOAT_EQ(other.getMinValue(), 0.0f);
   EXPECT_FLOAT_EQ(other.getMaxValue(), 100.0f);
   EXPECT_FLOAT_EQ(other.getDefaultValue(), 0.0f);
   // The key at 0 takes the source's value; the key at 3 stays.
   const std::vector<std::pair<F32, F32>> merged = {{0, 0}, {3, 4}, {10, 100}};
   EXPECT_EQ(keysOf(other), merged);

   h2dGraphFieldTriple triple, tripleCopy;
   // An unbounded curve has no keys, so all six curves get their key at time 0 before anything is
   // added or copied.
   for (h2dGraphField* f : {&triple.base, &triple.variation, &triple.life, &tripleCopy.base, &tripleCopy.variation,
                            &tripleCopy.life})
      f->setBounds(1.0f, 0.0f, 10.0f, 0.0f);
   triple.life.addDataKey(1.0f, 7.0f);
   triple.copyTo(tripleCopy);
   // Life is the last of the three curves, and 7 is not its default, so the value can only have
   // come through the copy.
   EXPECT_FLOAT_EQ(tripleCopy.life.getGraphValue(1.0f), 7.0f);
}

TEST_F(GraphField, RandomDrawsStayWithinTheVariationAndTheBaseRange)
{
   h2dGraphField_BV bv;
   h2dGraphFieldTriple triple;
   for (h2dGraphField* f : {&bv.base, &bv.variation, &triple.base, &triple.variation, &triple.life})
      f->setBounds(1.0f, 0.0f, 100.0f, 0.0f);
   // setBounds starts a curve over with one key, so these calls turn the curves into constants.
   // The variation is the full width of the draw: 20 around 50 gives 40 to 60.
   bv.base.setBounds(1.0f, 0.0f, 100.0f, 50.0f);
   bv.variation.setBounds(1.0f, 0.0f, 100.0f, 20.0f);
   triple.base.setBounds(1.0f, 0.0f, 100.0f, 95.0f);
   triple.variation.setBounds(1.0f, 0.0f, 100.0f, 20.0f);
   triple.life.setBounds(1.0f, 0.0f, 2.0f, 1.0f);
   // The life factor falls from 1 at time 0 to 0.5 at time 1.
   triple.life.addDataKey(1.0f, 0.5f);

   // Both start at the wrong end, so the first draws replace them.
   F32 low = 100.0f, high = 0.0f;
   bool clampedAtTop = false;
   for (int i = 0; i < 2000; ++i)
   {
      const F32 v = bv.getRandomValue(0.5f);
      low = std::min(low, v);
      high = std::max(high, v);
      // At time 0 the life factor is 1: 95 ± 10 is clamped to 100.
      const F32 top = triple.getRandomValue(0.0f);
      EXPECT_LE(top, 100.0f);
      // The upper limit alone would also hold if no draw ever came near it. A draw above 100 is
      // cut to exactly 100, so an equal value shows that the clamp took effect.
      clampedAtTop = clampedAtTop || top == 100.0f;
      // At time 1 it is 0.5: (95 ± 10) × 0.5.
      const F32 half = triple.getRandomValue(1.0f);
      // The limits are 85 * 0.5 and 105 * 0.5, with a little room for rounding.
      EXPECT_GE(half, 42.5f - 1e-4f);
      EXPECT_LE(half, 52.5f + 1e-4f);
   }
   EXPECT_GE(low, 40.0f - 1e-4f);
   EXPECT_LE(high, 60.0f + 1e-4f);
   // The draws must also spread out and not sit near 50. If they are spread evenly, each outer
   // strip of 2 is a tenth of the width of 20, so 2000 draws will practically never miss one.
   EXPECT_LT(low, 42.0f);
   EXPECT_GT(high, 58.0f);
   EXPECT_TRUE(clampedAtTop);

   // Without variation the draw is the base value.
   bv.variation.setBounds(1.0f, 0.0f, 100.0f, 0.0f);
   EXPECT_FLOAT_EQ(bv.getRandomValue(0.3f), 50.0f);
}

TEST_F(GraphField, StreamRoundTripsEveryVersion)
{
   h2dGraphField field = ramp();
   field.addDataKey(4.0f, 30.0f);
   field.setTimeRepeat(2.0f);
   field.setValueScale(0.25f);
   const struct
   {
      U32 version;
      U32 bytes;
      F32 valueScale;
   } cases[] = {{1, 8 + 20 + 4 + 24, 1.0f}, {2, 8 + 24 + 4 + 24, 0.25f}};
   // The sizes add up as 8 bytes of header and version, the settings, 4 for the key count and 3
   // keys of 8 bytes. Version 2 has 4 more bytes of settings and keeps the value scale; version 1
   // does not store it, so 0.25 comes back as 1.
   for (const auto& c : cases)
   {
      // Each version is saved under a key of its own, since saving again under the same key may
      // write nothing.
      const std::vector<U8> bytes = save(field, c.version, c.version + 10);
      EXPECT_EQ(bytes.size(), c.bytes);
      EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "2DGF");
      EXPECT_EQ(bytes[4], c.version);
      // The repeat comes straight after the 8 bytes of header and version and is stored as passes,
      // so 2 repeats appear as 3.
      F32 storedRepeat = 0.0f;
      std::memcpy(&storedRepeat, bytes.data() + 8, 4);
      EXPECT_FLOAT_EQ(storedRepeat, 3.0f);

      h2dGraphField copy;
      copy.setBounds(50.0f, -1.0f, 1.0f, 0.0f);
      // This key is not in the saved curve. The equal key lists at the end show that loading
      // replaces the keys, unlike copyTo, which merges them.
      copy.addDataKey(7.0f, 1.0f);
      startConsoleCapture();
      ASSERT_TRUE(load(copy, bytes));
      EXPECT_EQ(takeConsoleCapture(), "");
      EXPECT_FLOAT_EQ(copy.getTimeRepeat(), 2.0f);
      EXPECT_FLOAT_EQ(copy.getValueScale(), c.valueScale);
      EXPECT_FLOAT_EQ(copy.getMaxTime(), 10.0f);
      EXPECT_FLOAT_EQ(copy.getMaxValue(), 100.0f);
      EXPECT_EQ(keysOf(copy), keysOf(field));
   }
}

TEST_F(GraphField, StreamSavesOncePerKeyAndAFreshCurveUnderAnyKey)
{
   h2dGraphField field = ramp();
   std::vector<U8> bytes(1024);
   MemStream stream(U32(bytes.size()), bytes.data());
   // Key 0 on a curve not saved before must still write, so a fresh curve may not count as already
   // saved under 0.
   EXPECT_TRUE(field.saveStream(stream, 0));
   const U32 once = stream.getPosition();
   EXPECT_GT(once, 0u);
   // The second save under the same key answers true without moving the stream, so true does not
   // mean that bytes were written.
   EXPECT_TRUE(field.saveStream(stream, 0));
   EXPECT_EQ(stream.getPosition(), once);
   EXPECT_TRUE(field.saveStream(stream, 1));
   // Another key writes the full record again.
   EXPECT_EQ(stream.getPosition(), 2 * once);
}

TEST_F(GraphField, BadStreamsAreRefusedAndLeaveTheCurveAsItWas)
{
   h2dGraphField field = ramp();
   const std::vector<U8> good = save(field, 2);
   std::vector<U8> badHeader = good;
   // Byte 2 lies inside the "2DGF" text, and byte 4, changed below, is the low byte of the
   // version.
   badHeader[2] = 'X';
   std::vector<U8> badVersion = good;
   badVersion[4] = 3;
   // Two keys take 16 bytes at the end of the record; without the last 3, 13 are left, as the
   // warning says.
   const std::vector<U8> truncated(good.begin(), good.end() - 3);
   const struct
   {
      const std::vector<U8>* bytes;
      const char* warning;
   } cases[] = {
      {&badHeader, "h2dGraphField::loadStream() - Invalid Stream Header ID!\n"},
      {&badVersion, "h2dGraphField::loadStream() - Could not find handler for Version 3!\n"},
      // The key count is checked against the bytes left before any key is read.
      {&truncated, "h2dGraphField::loadStream() - The stream declares 2 keys, more than its 13 bytes left can hold.\n"},
   };
   for (const auto& c : cases)
   {
      h2dGraphField target;
      // The span 5 and default 0.5 differ from the saved 10 and 0. The truncated stream fails only
      // after its settings have been passed, so finding the old values shows that nothing is
      // applied before the key count is accepted.
      target.setBounds(5.0f, 0.0f, 1.0f, 0.5f);
      startConsoleCapture();
      EXPECT_FALSE(load(target, *c.bytes));
      EXPECT_EQ(takeConsoleCapture(), c.warning);
      EXPECT_FLOAT_EQ(target.getMaxTime(), 5.0f);
      const std::vector<std::pair<F32, F32>> single = {{0, 0.5f}};
      EXPECT_EQ(keysOf(target), single);
   }
}

TEST_F(GraphField, AKeyBeyondTheSpanIsRefusedWhileReadingGoesOn)
{
   h2dGraphField wide;
   wide.setBounds(20.0f, 0.0f, 100.0f, 0.0f);
   wide.addDataKey(15.0f, 5.0f);
   wide.addDataKey(20.0f, 6.0f);
   std::vector<U8> bytes = save(wide, 2);
   // Shrink the stored span to 10: the keys at 15 and 20 no longer fit.
   const F32 shorter = 10.0f;
   // In version 2 the span sits at offset 16, after the header, the version and two 4-byte
   // settings.
   std::memcpy(bytes.data() + 16, &shorter, 4);
   h2dGraphField field;
   startConsoleCapture();
   // Loading still answers true when single keys are refused, so the caller learns of the lost
   // keys only from the console.
   EXPECT_TRUE(load(field, bytes));
   EXPECT_EQ(takeConsoleCapture(), "h2dGraphField::addDataKey() - Time is out of bounds! (time:15.000000)\n"
                                   "h2dGraphField::addDataKey() - Time is out of bounds! (time:20.000000)\n");
   EXPECT_EQ(field.getDataKeyCount(), 1u);
}

namespace
{
// An owner of three named curves, as a particle effect or emitter holds them.
struct Owner
{
   explicit Owner(const h2dGraphFieldMessages& messages) : list(messages)
   {
      // The bounds are set before a curve joins the list, so a selected curve has its key at time
      // 0 from the start.
      life.setBounds(1000.0f, 0.0f, 100.0f, 1.0f);
      size.base.setBounds(1.0f, 0.0f, 10.0f, 2.0f);
      size.variation.setBounds(1.0f, 0.0f, 10.0f, 0.0f);
      list.add("lifetime", life);
      list.add("Width_Base", size.base);
      list.add("Width_Var", size.variation);
   }
   h2dGraphField life;
   h2dGraphField_BV size;
   // The list refers to the curves above and does not copy them, as the selection test shows by
   // comparing addresses. Declared last, it is destroyed before them; an Owner that was copied
   // would have a list pointing at the other object's curves.
   h2dGraphFieldList list;
};
} // namespace

TEST_F(GraphField, SelectionIsByNameWithoutCase)
{
   Owner owner(h2dParticleEffectGraphMessages);
   EXPECT_EQ(owner.list.getSelectedGraph(), nullptr);
   EXPECT_TRUE(owner.list.selectGraph("WIDTH_var"));
   EXPECT_EQ(owner.list.getSelectedGraph(), &owner.size.variation);
   // Names differing only in case share one interned text: the spelling the owner gave.
   EXPECT_STREQ(owner.list.getSelectedGraphName(), "Width_Var");
   startConsoleCapture();
   EXPECT_FALSE(owner.list.selectGraph("colour"));
   EXPECT_EQ(takeConsoleCapture(), "h2dParticleEffect::selectGraph() - Invalid Graph Selected! (colour)\n");
   // A failed selection drops the earlier one, yet the name stays. Whether a curve is selected has
   // to be read from getSelectedGraph, not from the name.
   EXPECT_EQ(owner.list.getSelectedGraph(), nullptr);
   EXPECT_STREQ(owner.list.getSelectedGraphName(), "Width_Var");
}

TEST_F(GraphField, EditingOperationsWorkOnTheSelectedCurve)
{
   Owner owner(h2dParticleEmitterGraphMessages);
   h2dGraphFieldList& list = owner.list;
   ASSERT_TRUE(list.selectGraph("lifetime"));
   EXPECT_EQ(list.addDataKey(500.0f, 51.0f), 1);
   EXPECT_EQ(list.getDataKeyCount(), 2);
   // One text holds the time and then the value, six decimals each.
   EXPECT_STREQ(list.getDataKey(1), "500.000000 51.000000");
   EXPECT_TRUE(list.setDataKeyValue(1, 41.0f));
   // Half way between (0, 1) and (500, 41) lies 21. The value is read before the repeat and scale
   // below are set, since both would change it.
   EXPECT_FLOAT_EQ(list.getGraphValue(250.0f), 21.0f);
   EXPECT_TRUE(list.setTimeRepeat(4.0f));
   EXPECT_FLOAT_EQ(list.getTimeRepeat(), 4.0f);
   EXPECT_TRUE(list.setValueScale(2.0f));
   EXPECT_FLOAT_EQ(list.getValueScale(), 2.0f);
   EXPECT_FLOAT_EQ(list.getMinValue(), 0.0f);
   EXPECT_FLOAT_EQ(list.getMaxValue(), 100.0f);
   EXPECT_FLOAT_EQ(list.getMinTime(), 0.0f);
   EXPECT_FLOAT_EQ(list.getMaxTime(), 1000.0f);
   EXPECT_TRUE(list.removeDataKey(1));
   EXPECT_TRUE(list.clearDataKeys());
   // Read from the owner's own curve, which shows that the edits went through the list to it and
   // not to a copy.
   EXPECT_EQ(owner.life.getDataKeyCount(), 1u);
}

TEST_F(GraphField, WithoutASelectionEachOperationWarnsInItsOwnersWords)
{
   // What each operation answers without a selection, in the effect's and the emitter's words.
   const struct
   {
      const h2dGraphFieldMessages* messages;
      const char* warnings;
   } owners[] = {
      {&h2dParticleEffectGraphMessages,
       "h2dParticleEffect::addDataKey() - No Graph Selected!\n"
       "h2dParticleEffect::removeDataKey() - No Graph Selected!\n"
       "h2dParticleEffect::clearDataKeys() - No Graph Selected!\n"
       "h2dParticleEffect::setDataKey() - No Graph Selected!\n"
       "h2dParticleEffect::getDataKeyValue() - No Graph Selected!\n"
       "h2dParticleEffect::getDataKeyTime() - No Graph Selected!\n"
       "h2dParticleEffect::getDataKeyCount() - No Graph Selected!\n"
       "h2dParticleEffect::getMinValue() - No Graph Selected!\n"
       "h2dParticleEffect::getMaxValue() - No Graph Selected!\n"
       "h2dParticleEffect::getMinTime() - No Graph Selected!\n"
       "h2dParticleEffect::getMaxTime() - No Graph Selected!\n"
       "h2dParticleEffect::getGraphValue() - No Graph Selected!\n"
       "h2dParticleEffect::setTimeRepeat() - No Graph Selected!\n"
       "h2dParticleEffect::getTimeRepeat() - No Graph Selected!\n"
       "h2dParticleEffect::setValueScale() - No Graph Selected!\n"
       "h2dParticleEffect::getValueScale() - No Graph Selected!\n"},
      {&h2dParticleEmitterGraphMessages,
       "h2dParticleEmitter::addDataKey() - No Graph Selected!\n"
       "h2dParticleEmitter::removeDataKey() - No Graph Selected!\n"
       "No Graph Selected!\n"
       "h2dParticleEmitter::setDataKeyValue() - No Graph Selected!\n"
       "h2dParticleEmitter::getDataKeyValue() - No Graph Selected!\n"
       "h2dParticleEmitter::getDataKeyTime() - No Graph Selected!\n"
       "h2dParticleEmitter::getDataKeyCount() - No Graph Selected!\n"
       "h2dParticleEmitter::getMinValue() - No Graph Selected!\n"
       "h2dParticleEmitter::getMaxValue() - No Graph Selected!\n"
       "h2dParticleEmitter::getMinTime() - No Graph Selected!\n"
       "h2dParticleEmitter::getMaxTime() - No Graph Selected!\n"
       "h2dParticleEmitter::getGraphValue() - No Graph Selected!\n"
       "h2dParticleEmitter::setTimeRepeat() - No Graph Selected!\n"
       "h2dParticleEmitter::getTimeRepeat() - No Graph Selected!\n"
       "h2dParticleEmitter::setValueScale() - No Graph Selected!\n"
       "h2dParticleEmitter::getValueScale() - No Graph Selected!\n"},
   };
   for (const auto& o : owners)
   {
      Owner owner(*o.messages);
      h2dGraphFieldList& list = owner.list;
      // One capture spans the whole run of calls, so the order of the warnings is checked along
      // with their words.
      startConsoleCapture();
      EXPECT_EQ(list.addDataKey(0.5f, 1.0f), -1);
      EXPECT_FALSE(list.removeDataKey(1));
      EXPECT_FALSE(list.clearDataKeys());
      EXPECT_FALSE(list.setDataKeyValue(0, 1.0f));
      // This one call gives two warnings, for the value first and then the time, although the text
      // puts the time first. That is why there are sixteen lines for fifteen calls.
      EXPECT_STREQ(list.getDataKey(0), "0.000000 0.000000");
      EXPECT_EQ(list.getDataKeyCount(), 0);
      EXPECT_FLOAT_EQ(list.getMinValue(), 0.0f);
      EXPECT_FLOAT_EQ(list.getMaxValue(), 0.0f);
      EXPECT_FLOAT_EQ(list.getMinTime(), 0.0f);
      EXPECT_FLOAT_EQ(list.getMaxTime(), 0.0f);
      EXPECT_FLOAT_EQ(list.getGraphValue(0.5f), 0.0f);
      EXPECT_FALSE(list.setTimeRepeat(1.0f));
      EXPECT_FLOAT_EQ(list.getTimeRepeat(), 0.0f);
      EXPECT_FALSE(list.setValueScale(1.0f));
      EXPECT_FLOAT_EQ(list.getValueScale(), 0.0f);
      EXPECT_EQ(takeConsoleCapture(), o.warnings);
      // With nothing selected, the added key must not have reached any curve by accident.
      EXPECT_EQ(owner.life.getDataKeyCount(), 1u);
   }
}

TEST_F(GraphField, NamedCurvesRoundTripWithTheSelection)
{
   Owner original(h2dParticleEffectGraphMessages);
   original.life.addDataKey(100.0f, 60.0f);
   original.size.base.setValueScale(3.0f);
   original.size.variation.addDataKey(1.0f, 4.0f);
   // Selected in lower case on purpose: the copy must still report the spelling with which its
   // owner added the curve.
   original.list.selectGraph("width_base");

   std::vector<U8> bytes(4096);
   MemStream stream(U32(bytes.size()), bytes.data());
   ASSERT_TRUE(original.list.saveStream(stream, 5));
   bytes.resize(stream.getPosition());

   Owner copy(h2dParticleEffectGraphMessages);
   ASSERT_TRUE(load(copy.list, bytes));
   EXPECT_EQ(keysOf(copy.life), keysOf(original.life));
   EXPECT_FLOAT_EQ(copy.size.base.getValueScale(), 3.0f);
   EXPECT_EQ(keysOf(copy.size.variation), keysOf(original.size.variation));
   // The selection is restored by name and points at the copy's own curve, not at the original's.
   EXPECT_EQ(copy.list.getSelectedGraph(), &copy.size.base);
   EXPECT_STREQ(copy.list.getSelectedGraphName(), "Width_Base");

   // Without a selection the record ends after the flag.
   Owner plain(h2dParticleEffectGraphMessages);
   std::vector<U8> plainBytes(4096);
   MemStream plainStream(U32(plainBytes.size()), plainBytes.data());
   ASSERT_TRUE(plain.list.saveStream(plainStream, 5));
   plainBytes.resize(plainStream.getPosition());
   EXPECT_EQ(plainBytes.back(), 0);
   // The copy still has its key at 100 from the first load; one key afterwards shows that loading
   // a list replaces the keys of its curves.
   ASSERT_TRUE(load(copy.list, plainBytes));
   EXPECT_EQ(copy.life.getDataKeyCount(), 1u);
}

TEST_F(GraphField, NamedCurvesNamingACurveTheOwnerLacksFailToLoad)
{
   h2dGraphField extra;
   extra.setBounds(1.0f, 0.0f, 1.0f, 0.0f);
   h2dGraphFieldList other(h2dParticleEmitterGraphMessages);
   // One curve serves under both names, since only the names matter here: the owner below has
   // "lifetime" but no "spin".
   other.add("lifetime", extra);
   other.add("spin", extra);
   std::vector<U8> bytes(4096);
   MemStream stream(U32(bytes.size()), bytes.data());
   ASSERT_TRUE(other.saveStream(stream, 5));
   bytes.resize(stream.getPosition());

   Owner owner(h2dParticleEmitterGraphMessages);
   startConsoleCapture();
   // Unlike a key beyond the span, an unknown name makes the whole load fail.
   EXPECT_FALSE(load(owner.list, bytes));
   EXPECT_EQ(takeConsoleCapture(), "h2dParticleEmitter::loadStream() - Unknown Graph 'spin'!\n");
}
