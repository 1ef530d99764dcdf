// The graph field's "2DGF" level of the 2D object stream: the header id, the version and that
// version's record. A record is read whole before any of it is applied, so a load that fails
// leaves the curve as it was; applying it goes through setBounds and addDataKey with their checks.
#include "H2D/base/h2dGraphField.h"

#include "H2D/base/h2dObjectStream.h"
#include "core/stream.h"

namespace
{
constexpr h2dStreamVersion Versions[] = {{1, false}, {2, false}};
constexpr h2dStreamLevel Level = {"h2dGraphField", h2dStreamHeaderId("2DGF"), Versions};
// Far more keys than a curve edited by hand has; a key added out of time order moves the keys
// after it, so this also keeps a curve's load within milliseconds.
constexpr U32 MostKeys = 16384;
constexpr U32 KeyBytes = 2 * sizeof(F32);

struct Record
{
   F32 timeRepeat = 1.0f;
   F32 valueScale = 1.0f;
   F32 maxTime = 1.0f;
   F32 minValue = 0.0f;
   F32 maxValue = 1.0f;
   F32 defaultValue = 0.0f;
   Vector<h2dGraphField::DataKey> keys;
};

// The record of one version, field by field, for a reader or a writer: both see the same order.
template <class Io>
bool layout(Io&& io, Record& r, U32 version)
{
   bool ok = io(r.timeRepeat);
   if (version >= 2)
      ok = ok && io(r.valueScale);
   ok = ok && io(r.maxTime) && io(r.minValue) && io(r.maxValue) && io(r.defaultValue);
   return ok;
}
} // namespace

bool h2dGraphField::loadStream(Stream& stream)
{
   U32 version = 0;
   if (!Level.readHeader(stream, version))
      return false;

   Record record;
   U32 keyCount = 0;
   if (!layout([&](F32& v) { return stream.read(&v); }, record, version) || !stream.read(&keyCount) ||
       !h2dStreamCountFits(stream, "h2dGraphField::loadStream()", "keys", keyCount, KeyBytes, MostKeys))
      return false;
   record.keys.reserve(keyCount);
   for (U32 i = 0; i < keyCount; ++i)
   {
      DataKey key;
      if (!stream.read(&key.time) || !stream.read(&key.value))
         return false;
      record.keys.push_back(key);
   }

   setBounds(record.maxTime, record.minValue, record.maxValue, record.defaultValue);
   mTimeRepeat = record.timeRepeat;
   mValueScale = record.valueScale;
   for (const DataKey& key : record.keys)
      addDataKey(key.time, key.value);
   return true;
}

bool h2dGraphField::saveStream(Stream& stream, U32 serialiseKey)
{
   return saveStreamVersion(stream, serialiseKey, StreamVersion);
}

bool h2dGraphField::saveStreamVersion(Stream& stream, U32 serialiseKey, U32 version)
{
   if (mSerialised && serialiseKey == mLastSerialiseKey)
      return true;
   mSerialised = true;
   mLastSerialiseKey = serialiseKey;
   if (!Level.writeHeader(stream, version))
      return false;
   Record record{mTimeRepeat, mValueScale, mMaxTime, mMinValue, mMaxValue, mDefaultValue, {}};
   if (!layout([&](F32& v) { return stream.write(v); }, record, version) || !stream.write(mDataKeys.size()))
      return false;
   for (const DataKey& key : mDataKeys)
      if (!stream.write(key.time) || !stream.write(key.value))
         return false;
   return true;
}
