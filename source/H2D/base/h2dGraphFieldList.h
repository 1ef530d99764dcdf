// The named curves of a particle effect or emitter: the owner's own curves listed by name in a
// fixed order, the curve selected for editing, the editing operations its script methods forward
// to, and the form in which the owner streams its named curves.
#pragma once

#include "H2D/base/h2dGraphField.h"
#include "core/stringTable.h"

class Stream;

// What an owner's editing warnings name: its class, the operation named for setDataKeyValue, and
// the whole warning of clearDataKeys without a selection.
struct h2dGraphFieldMessages
{
   const char* ownerClass;
   const char* setDataKeyOperation;
   const char* clearWithoutSelection;
};

extern const h2dGraphFieldMessages h2dParticleEffectGraphMessages;
extern const h2dGraphFieldMessages h2dParticleEmitterGraphMessages;

class h2dGraphFieldList
{
public:
   explicit h2dGraphFieldList(const h2dGraphFieldMessages& messages) : mMessages(messages) {}
   // The list points into its owner: it is never copied with it.
   h2dGraphFieldList(const h2dGraphFieldList&) = delete;
   h2dGraphFieldList& operator=(const h2dGraphFieldList&) = delete;

   // Adds one of the owner's curves under a name (interned case-insensitively).
   void add(const char* name, h2dGraphField& field);
   // Sets the curve's bounds (h2dGraphField::setBounds), then adds it.
   void addBounded(const char* name, h2dGraphField& field, F32 maxTime, F32 minValue, F32 maxValue,
                   F32 defaultValue);
   U32 size() const { return mEntries.size(); }
   StringTableEntry getName(U32 index) const { return mEntries[index].name; }
   h2dGraphField* find(const char* name) const;

   // Selects the named curve; an unknown name warns and clears the selection, keeping the
   // previous selected name.
   bool selectGraph(const char* name);
   h2dGraphField* getSelectedGraph() const { return mSelectedGraph; }
   StringTableEntry getSelectedGraphName() const { return mSelectedGraphName; }

   // The editing methods on the selected curve; without one each warns and answers -1, false,
   // 0 or "0.000000 0.000000".
   S32 addDataKey(F32 time, F32 value);
   bool removeDataKey(U32 index);
   bool clearDataKeys();
   bool setDataKeyValue(U32 index, F32 value);
   // "%f %f" of the key's time and value in a console return buffer.
   const char* getDataKey(U32 index);
   S32 getDataKeyCount();
   F32 getMinValue();
   F32 getMaxValue();
   F32 getMinTime();
   F32 getMaxTime();
   F32 getGraphValue(F32 time);
   bool setTimeRepeat(F32 timeRepeat);
   F32 getTimeRepeat();
   bool setValueScale(F32 valueScale);
   F32 getValueScale();

   // The named curves in the owner's record: the count, each name with its "2DGF" level, and the
   // selection. A name the list lacks, or a curve level that fails, fails the read.
   bool loadStream(Stream& stream);
   bool saveStream(Stream& stream, U32 serialiseKey);

private:
   struct Entry
   {
      StringTableEntry name;
      h2dGraphField* field;
   };

   // The selected curve, or a warning naming the operation when there is none.
   h2dGraphField* selected(const char* operation) const;

   const h2dGraphFieldMessages& mMessages;
   Vector<Entry> mEntries;
   h2dGraphField* mSelectedGraph = nullptr;
   StringTableEntry mSelectedGraphName = nullptr;
};
