// The graph field's keys, value look-up and settings, and the random draws of its groups.
#include "H2D/base/h2dGraphField.h"

#include "console/console.h"
#include "math/mMathFn.h"
#include "math/mRandom.h"

#include <algorithm>

namespace
{
// Times and values closer than this count as equal.
constexpr F32 Tolerance = 0.0001f;
} // namespace

void h2dGraphField::setBounds(F32 maxTime, F32 minValue, F32 maxValue, F32 defaultValue)
{
   if (!(maxTime > 0.0f))
   {
      Con::warnf("h2dGraphField::setBounds() - Max Time is not valid! (maxTime:%f", maxTime);
      maxTime = 1.0f;
   }
   mMaxTime = maxTime;

   if (maxValue < minValue)
   {
      Con::warnf("h2dGraphField::setBounds() - Value Range is not normalised! (minValue:%f / maxValue:%f)", minValue,
                 maxValue);
      const F32 swapped = minValue;
      minValue = maxValue;
      maxValue = swapped;
   }
   else if (maxValue == minValue)
   {
      Con::warnf("h2dGraphField::setBounds() - Value Range has no scale! (minValue:%f / maxValue:%f)", minValue,
                 maxValue);
      maxValue = minValue + 0.001f;
   }
   mMinValue = minValue;
   mMaxValue = maxValue;

   if (defaultValue < mMinValue || defaultValue > mMaxValue)
   {
      Con::warnf("h2dGraphField::setBounds() - Default Value is out of range! (minValue:%f / maxValue:%f / "
                 "defaultValue:%f)",
                 mMinValue, mMaxValue, defaultValue);
      defaultValue = mMinValue;
   }
   mDefaultValue = defaultValue;
   clearDataKeys();
}

S32 h2dGraphField::addDataKey(F32 time, F32 value)
{
   // Written so that a time that is not a number is out of bounds too: it has no place in the
   // time order.
   if (!(time <= mMaxTime))
   {
      Con::warnf("h2dGraphField::addDataKey() - Time is out of bounds! (time:%f)", time);
      return -1;
   }
   const U32 index = firstKeyNotBefore(time);
   if (index < mDataKeys.size() && mDataKeys[index].time == time)
   {
      mDataKeys[index].value = value;
      return S32(index);
   }
   mDataKeys.insert(index, DataKey{time, value});
   return S32(index);
}

bool h2dGraphField::removeDataKey(U32 index)
{
   if (index == 0)
   {
      Con::warnf("removeDataKey() - Cannot remove first Data-Key!");
      return false;
   }
   if (index >= mDataKeys.size())
   {
      Con::warnf("removeDataKey() - Index out of range! (%d of %d)", S32(index), S32(mDataKeys.size()) - 1);
      return false;
   }
   mDataKeys.erase(index);
   return true;
}

void h2dGraphField::clearDataKeys()
{
   mDataKeys.clear();
   mDataKeys.push_back(DataKey{0.0f, mDefaultValue});
}

bool h2dGraphField::setDataKeyValue(U32 index, F32 value)
{
   if (index >= mDataKeys.size())
   {
      Con::warnf("setDataKeyValue() - Index out of range! (%d of %d)", S32(index), S32(mDataKeys.size()) - 1);
      return false;
   }
   mDataKeys[index].value = value;
   return true;
}

F32 h2dGraphField::getDataKeyValue(U32 index) const
{
   if (index >= mDataKeys.size())
   {
      Con::warnf("getDataKeyValue() - Index out of range! (%d of %d)", S32(index), S32(mDataKeys.size()) - 1);
      return 0.0f;
   }
   return mDataKeys[index].value;
}

F32 h2dGraphField::getDataKeyTime(U32 index) const
{
   if (index >= mDataKeys.size())
   {
      Con::warnf("getDataKeyTime() - Index out of range! (%d of %d)", S32(index), S32(mDataKeys.size()) - 1);
      return 0.0f;
   }
   return mDataKeys[index].time;
}

U32 h2dGraphField::firstKeyNotBefore(F32 time) const
{
   // Keys enter only through addDataKey, which keeps them in strictly rising time order and never
   // takes a time that is not a number, so "before the time" holds for a leading run of them and
   // bisection finds where that run ends. A time that is not a number has every key "before" it.
   const DataKey* first = mDataKeys.address();
   const DataKey* found = std::partition_point(first, first + mDataKeys.size(),
                                               [time](const DataKey& key) { return !(key.time >= time); });
   return U32(found - first);
}

F32 h2dGraphField::getGraphValue(F32 time) const
{
   // A curve that setBounds has not keyed yet has nothing to read.
   if (mDataKeys.empty())
      return 0.0f;
   if (mFabsF(time) < Tolerance || mDataKeys.size() < 2)
      return mDataKeys[0].value * mValueScale;

   // Run the span [0, maxTime] through timeRepeat times; the small addition to the divisor
   // keeps the end of the span from folding back to its start.
   const F32 clamped = mMinF(mMaxF(time, 0.0f), mMaxTime);
   const F32 repeated = clamped * mTimeRepeat;
   const F32 span = mMaxTime + Tolerance;
   const F32 local = mFmodF(repeated, span);

   if (mDataKeys.last().time <= local)
      return mDataKeys.last().value * mValueScale;

   const U32 index = firstKeyNotBefore(local);
   // Only a time that is not a number finds no key; the first key is never after a local time,
   // which is never negative, but a key that stands first is read as it is.
   if (index == mDataKeys.size())
      return mDataKeys.last().value * mValueScale;
   const DataKey& after = mDataKeys[index];
   if (index == 0 || mFabsF(after.time - local) < Tolerance)
      return after.value * mValueScale;

   const DataKey& before = mDataKeys[index - 1];
   const F32 m = (local - before.time) / (after.time - before.time);
   return ((1.0f - m) * before.value + m * after.value) * mValueScale;
}

bool h2dGraphField::setTimeRepeat(F32 timeRepeat)
{
   if (timeRepeat < 0.0f)
   {
      Con::warnf("h2dGraphField::setTimeRepeat() - Invalid Time Repeat! (%f)", timeRepeat);
      return false;
   }
   mTimeRepeat = timeRepeat + 1.0f;
   return true;
}

bool h2dGraphField::setValueScale(F32 valueScale)
{
   if (valueScale < 0.0f)
   {
      Con::warnf("h2dGraphField::setValueScale() - Invalid Value Scale! (%f)", valueScale);
      return false;
   }
   mValueScale = valueScale;
   return true;
}

void h2dGraphField::copyTo(h2dGraphField& other) const
{
   other.mTimeRepeat = mTimeRepeat;
   other.mValueScale = mValueScale;
   other.mMaxTime = mMaxTime;
   other.mMinValue = mMinValue;
   other.mMaxValue = mMaxValue;
   other.mDefaultValue = mDefaultValue;
   for (const DataKey& key : mDataKeys)
      other.addDataKey(key.time, key.value);
}

namespace
{
// base(t) plus an offset drawn within half the variation either side.
F32 varied(const h2dGraphField& base, const h2dGraphField& variation, F32 time)
{
   const F32 half = variation.getGraphValue(time) * 0.5f;
   return base.getGraphValue(time) + mGetRandomF(-half, half);
}
} // namespace

void h2dGraphField_BV::copyTo(h2dGraphField_BV& other) const
{
   base.copyTo(other.base);
   variation.copyTo(other.variation);
}

F32 h2dGraphField_BV::getRandomValue(F32 time) const
{
   return mClampF(varied(base, variation, time), base.getMinValue(), base.getMaxValue());
}

void h2dGraphFieldTriple::copyTo(h2dGraphFieldTriple& other) const
{
   base.copyTo(other.base);
   variation.copyTo(other.variation);
   life.copyTo(other.life);
}

F32 h2dGraphFieldTriple::getRandomValue(F32 time) const
{
   return h2dRandomScaledValue(base, variation, life, time);
}

F32 h2dRandomScaledValue(const h2dGraphField& base, const h2dGraphField& variation, const h2dGraphField& scale,
                         F32 time)
{
   const F32 value = varied(base, variation, time) * scale.getGraphValue(time);
   return mClampF(value, base.getMinValue(), base.getMaxValue());
}
