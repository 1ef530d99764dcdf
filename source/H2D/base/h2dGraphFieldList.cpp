// The named curve list of a particle effect or emitter: look-up, selection, the editing
// operations on the selected curve and the named curves' part of the owner's stream record.
#include "H2D/base/h2dGraphFieldList.h"

#include "console/console.h"
#include "H2D/base/h2dUtility.h"
#include "H2D/base/h2dObjectStream.h"
#include "core/stream.h"
#include "platform/platformString.h"

namespace
{
// A named curve takes at least its name's length byte: a curve already written under the same
// serialise key writes no level.
constexpr U32 SmallestCurveBytes = 1;
} // namespace

// The two owners' texts differ: a missing selection is reported as h2dParticleEffect::setDataKey()
// for effects but as h2dParticleEmitter::setDataKeyValue() for emitters, and the emitter's clear
// warning carries no class name.
const h2dGraphFieldMessages h2dParticleEffectGraphMessages = {
   "h2dParticleEffect", "setDataKey", "h2dParticleEffect::clearDataKeys() - No Graph Selected!"};
const h2dGraphFieldMessages h2dParticleEmitterGraphMessages = {"h2dParticleEmitter", "setDataKeyValue",
                                                               "No Graph Selected!"};

// Only the address is kept, so the curve must outlive the list. The order of calls is the order
// saveStream writes. Duplicates are not checked: find would answer the first.
void h2dGraphFieldList::add(const char* name, h2dGraphField& field)
{
   mEntries.push_back(Entry{StringTable::insert(name), &field});
}

// setBounds throws away the curve's keys, so bounds belong before any keys are added.
void h2dGraphFieldList::addBounded(const char* name, h2dGraphField& field, F32 maxTime, F32 minValue,
                                   F32 maxValue, F32 defaultValue)
{
   field.setBounds(maxTime, minValue, maxValue, defaultValue);
   add(name, field);
}

h2dGraphField* h2dGraphFieldList::find(const char* name) const
{
   // Interning first lets the loop compare pointers instead of text.
   const StringTableEntry interned = StringTable::insert(name);
   for (const Entry& entry : mEntries)
      if (entry.name == interned)
         return entry.field;
   return nullptr;
}

bool h2dGraphFieldList::selectGraph(const char* name)
{
   // Assigned before the check, so a failed look-up drops the earlier selection.
   mSelectedGraph = find(name);
   if (!mSelectedGraph)
   {
      Con::warnf("%s::selectGraph() - Invalid Graph Selected! (%s)", mMessages.ownerClass, name);
      return false;
   }
   // Reached only on success, so whenever a curve is selected this is its name.
   mSelectedGraphName = StringTable::insert(name);
   return true;
}

// The shared guard of the editing methods: they pass their own name for the warning and must
// handle null.
h2dGraphField* h2dGraphFieldList::selected(const char* operation) const
{
   if (!mSelectedGraph)
      Con::warnf("%s::%s() - No Graph Selected!", mMessages.ownerClass, operation);
   return mSelectedGraph;
}

// -1 means either no selection or a time the curve refused.
S32 h2dGraphFieldList::addDataKey(F32 time, F32 value)
{
   h2dGraphField* field = selected("addDataKey");
   return field ? field->addDataKey(time, value) : -1;
}

// The curve refuses index 0, so its first key survives.
bool h2dGraphFieldList::removeDataKey(U32 index)
{
   h2dGraphField* field = selected("removeDataKey");
   return field && field->removeDataKey(index);
}

bool h2dGraphFieldList::clearDataKeys()
{
   if (!mSelectedGraph)
   {
      // Printed whole instead of through selected(), because the owners' wordings differ in more
      // than the class name.
      Con::warnf("%s", mMessages.clearWithoutSelection);
      return false;
   }
   mSelectedGraph->clearDataKeys();
   return true;
}

bool h2dGraphFieldList::setDataKeyValue(U32 index, F32 value)
{
   // The operation name comes from the owner's messages, not from this method's name.
   h2dGraphField* field = selected(mMessages.setDataKeyOperation);
   return field && field->setDataKeyValue(index, value);
}

const char* h2dGraphFieldList::getDataKey(U32 index)
{
   // The value and the time are asked for in turn, each with its own warning.
   const h2dGraphField* valueField = selected("getDataKeyValue");
   // Read value first but printed time first: a key at time 0.5 with value 2 gives "0.500000
   // 2.000000".
   const F32 value = valueField ? valueField->getDataKeyValue(index) : 0.0f;
   const h2dGraphField* timeField = selected("getDataKeyTime");
   const F32 time = timeField ? timeField->getDataKeyTime(index) : 0.0f;
   return h2dFormatResult("%f %f", time, value);
}

S32 h2dGraphFieldList::getDataKeyCount()
{
   const h2dGraphField* field = selected("getDataKeyCount");
   return field ? S32(field->getDataKeyCount()) : 0;
}

// The lower bound given to setBounds, not the lowest key: addDataKey does not hold values to the
// range.
F32 h2dGraphFieldList::getMinValue()
{
   const h2dGraphField* field = selected("getMinValue");
   return field ? field->getMinValue() : 0.0f;
}

F32 h2dGraphFieldList::getMaxValue()
{
   const h2dGraphField* field = selected("getMaxValue");
   return field ? field->getMaxValue() : 0.0f;
}

// The result of selected() is dropped; the call is there for its warning.
F32 h2dGraphFieldList::getMinTime()
{
   // Every curve's time axis starts at 0.
   selected("getMinTime");
   return 0.0f;
}

// The end of the span set by setBounds, which may lie beyond the last key.
F32 h2dGraphFieldList::getMaxTime()
{
   const h2dGraphField* field = selected("getMaxTime");
   return field ? field->getMaxTime() : 0.0f;
}

// The answer includes the value scale and the repeats: with a span of 1 and a repeat of 1, time
// 0.75 reads the curve near 0.5.
F32 h2dGraphFieldList::getGraphValue(F32 time)
{
   const h2dGraphField* field = selected("getGraphValue");
   return field ? field->getGraphValue(time) : 0.0f;
}

bool h2dGraphFieldList::setTimeRepeat(F32 timeRepeat)
{
   h2dGraphField* field = selected("setTimeRepeat");
   return field && field->setTimeRepeat(timeRepeat);
}

// The count as it was set: setTimeRepeat(2) stores 3 and this answers 2.
F32 h2dGraphFieldList::getTimeRepeat()
{
   const h2dGraphField* field = selected("getTimeRepeat");
   return field ? field->getTimeRepeat() : 0.0f;
}

// Zero is accepted and makes every value read from the curve 0.
bool h2dGraphFieldList::setValueScale(F32 valueScale)
{
   h2dGraphField* field = selected("setValueScale");
   return field && field->setValueScale(valueScale);
}

F32 h2dGraphFieldList::getValueScale()
{
   const h2dGraphField* field = selected("getValueScale");
   return field ? field->getValueScale() : 0.0f;
}

// Reads straight into the owner's curves, so a failure part way leaves those already read changed.
bool h2dGraphFieldList::loadStream(Stream& stream)
{
   // A writer stores each of its curves once: a list of more repeats a name.
   U32 count = 0;
   char reader[64];
   strFormat(reader, sizeof(reader), "%s::loadStream()", mMessages.ownerClass);
   if (!stream.read(&count) ||
       !h2dStreamCountFits(stream, reader, "named curves", count, SmallestCurveBytes, mEntries.size()))
      return false;
   for (U32 i = 0; i < count; ++i)
   {
      char name[256];
      stream.readString(name);
      if (stream.getStatus() != Stream::Ok)
         return false;
      // Matched by name, so the stored order is free, and a curve absent from the record keeps its
      // present state.
      h2dGraphField* field = find(name);
      if (!field)
      {
         Con::warnf("%s::loadStream() - Unknown Graph '%s'!", mMessages.ownerClass, name);
         return false;
      }
      if (!field->loadStream(stream))
         return false;
   }
   bool hasSelection = false;
   if (!stream.read(&hasSelection))
      return false;
   // A record without a selection leaves the current one alone.
   if (hasSelection)
   {
      char name[256];
      stream.readString(name);
      if (stream.getStatus() != Stream::Ok)
         return false;
      // The result is ignored: an unknown name here warns and clears the selection, but the load
      // still succeeds.
      selectGraph(name);
   }
   return true;
}

// Must write in the order loadStream reads: count, name and level of each curve, selection flag,
// then the selected name if there is one.
bool h2dGraphFieldList::saveStream(Stream& stream, U32 serialiseKey)
{
   if (!stream.write(mEntries.size()))
      return false;
   for (const Entry& entry : mEntries)
   {
      stream.writeString(entry.name);
      // The status is checked first, so no curve is written after a name that failed.
      if (stream.getStatus() != Stream::Ok || !entry.field->saveStream(stream, serialiseKey))
         return false;
   }
   const bool hasSelection = mSelectedGraph != nullptr;
   if (!stream.write(hasSelection))
      return false;
   if (hasSelection)
   {
      stream.writeString(mSelectedGraphName);
      return stream.getStatus() == Stream::Ok;
   }
   return true;
}
