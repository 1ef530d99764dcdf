// TSShapeConstructor: a datablock naming a base shape file and up to 127 sequence files. Its
// preload loads the shape and imports every sequence file into it once per shape, so every later
// user of that shape resource sees the added sequences.
#pragma once

#include "core/resManager.h"
#include "sim/simDatablock.h"
#include "ts/tsShape.h"

class TSShapeConstructor : public SimDataBlock
{
public:
   DECLARE_CONSOLE_CLASS(TSShapeConstructor, SimDataBlock);

   static constexpr S32 MaxSequences = 127;

   TSShapeConstructor();
   [[gnu::cold]] static void declareFields();

   // The base data, the shape's file name, the count of non-empty sequence fields in 7 bits,
   // then those fields in order.
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   // Loads the shape and, unless it already holds them, imports the sequence files. False when
   // the shape cannot be loaded or a sequence file is missing or refused; the shape is then
   // left as it was, so a later preload imports each file once.
   bool preload(bool server, char errorBuffer[256]) override;

   StringTableEntry mShapePath;
   // Each a file name, optionally followed by blanks or tabs and the name the file's last
   // imported sequence is to have.
   StringTableEntry mSequence[MaxSequences];
   Resource<TSShape> mShape;

private:
   // Names the shape's last sequence after the text that follows the file name in the field.
   static void nameLastSequence(TSShape& shape, const char* field);
};
