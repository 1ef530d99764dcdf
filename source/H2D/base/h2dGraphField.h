// A graph field: a keyed curve of (time, value) keys read back by linear interpolation, with a
// value range, a default value, a repeat factor for time and a scale for values. Particle effects
// and emitters describe what changes over an effect's age or a particle's life with such curves,
// held in groups of one (base), two (base, variation) or three (base, variation, life).
#pragma once

#include "core/vector.h"
#include "platform/types.h"

class Stream;

class h2dGraphField
{
public:
   struct DataKey
   {
      F32 time;
      F32 value;
   };

   // Versions of the "2DGF" stream level: readers take both, writers write the newest.
   static constexpr U32 StreamVersion = 2;

   h2dGraphField() = default;
   virtual ~h2dGraphField() = default;

   // Copies the settings, then adds this curve's keys to the other one key by key: the other
   // curve's keys at other times stay.
   virtual void copyTo(h2dGraphField& other) const;
   virtual bool loadStream(Stream& stream);
   virtual bool saveStream(Stream& stream, U32 serialiseKey);
   // saveStream in a chosen version of the table (version 1 has no value scale).
   bool saveStreamVersion(Stream& stream, U32 serialiseKey, U32 version);

   // Checks and stores the time span, value range and default value (correcting what is not
   // valid with a warning), then leaves the single key (0, defaultValue).
   void setBounds(F32 maxTime, F32 minValue, F32 maxValue, F32 defaultValue);

   // Inserts a key in time order, or replaces the value of the key at exactly that time;
   // answers the key's index, or -1 for a time beyond maxTime.
   S32 addDataKey(F32 time, F32 value);
   bool removeDataKey(U32 index);
   void clearDataKeys();
   bool setDataKeyValue(U32 index, F32 value);
   F32 getDataKeyValue(U32 index) const;
   F32 getDataKeyTime(U32 index) const;
   U32 getDataKeyCount() const { return mDataKeys.size(); }

   // The curve's value at a time: the span [0, maxTime] is run through timeRepeat times.
   F32 getGraphValue(F32 time) const;
   // A curve of fewer than two keys has the same value at every time: callers that read it for
   // many times may read it once.
   bool hasOneValue() const { return mDataKeys.size() < 2; }

   // Sets the repeat count (stored plus one) and the value scale; negative values are refused.
   bool setTimeRepeat(F32 timeRepeat);
   bool setValueScale(F32 valueScale);

   F32 getTimeRepeat() const { return mTimeRepeat - 1.0f; }
   F32 getStoredTimeRepeat() const { return mTimeRepeat; }
   F32 getValueScale() const { return mValueScale; }
   F32 getMaxTime() const { return mMaxTime; }
   F32 getMinValue() const { return mMinValue; }
   F32 getMaxValue() const { return mMaxValue; }
   F32 getDefaultValue() const { return mDefaultValue; }

private:
   // The index of the first key whose time is not before the time; the key count when there is
   // none. A search by bisection, so reading a curve costs the same for any number of keys.
   U32 firstKeyNotBefore(F32 time) const;

   Vector<DataKey> mDataKeys;
   F32 mValueScale = 1.0f;
   F32 mTimeRepeat = 1.0f;
   // Until setBounds runs, a curve spans [0, 1] over a range [0, 1] with no keys.
   F32 mMaxTime = 1.0f;
   F32 mMinValue = 0.0f;
   F32 mMaxValue = 1.0f;
   F32 mDefaultValue = 0.0f;
   // A new curve has written under no key yet.
   bool mSerialised = false;
   U32 mLastSerialiseKey = 0;
};

// A base curve alone.
class h2dGraphField_B
{
public:
   virtual ~h2dGraphField_B() = default;
   virtual void copyTo(h2dGraphField_B& other) const { base.copyTo(other.base); }

   h2dGraphField base;
};

// A base curve with a variation around it.
class h2dGraphField_BV
{
public:
   void copyTo(h2dGraphField_BV& other) const;
   // base(t) plus a random offset within half the variation(t) either side, clamped to the
   // base curve's value range.
   F32 getRandomValue(F32 time) const;

   h2dGraphField base;
   h2dGraphField variation;
};

// (base(t) plus a random offset within half the variation(t) either side) times scale(t), clamped
// to the base curve's value range: what a particle is born with, the scale being its own life
// curve or one of its effect's curves.
F32 h2dRandomScaledValue(const h2dGraphField& base, const h2dGraphField& variation, const h2dGraphField& scale,
                         F32 time);

// A base curve with a variation and a factor over the particle's life.
class h2dGraphFieldTriple
{
public:
   void copyTo(h2dGraphFieldTriple& other) const;
   // (base(t) plus the random offset) times life(t), the three read at the same t, clamped to
   // the base curve's value range.
   F32 getRandomValue(F32 time) const;

   h2dGraphField base;
   h2dGraphField variation;
   h2dGraphField life;
};
