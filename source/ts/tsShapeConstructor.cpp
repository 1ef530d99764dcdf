// TSShapeConstructor: its fields, their network form, and the preload that imports the sequence
// files into the shared shape.
#include "ts/tsShapeConstructor.h"

#include <cstring>

#include "console/consoleTypes.h"
#include "core/bitStream.h"
#include "core/stream.h"
#include "platform/platformString.h"

// Registers the datablock, then exposes, transmits and applies a list of sequence files for one
// shape. The field texts are set by script through declareFields or arrive over packData and
// unpackData, and preload then turns them into sequences inside the loaded shape. That shape is a
// shared resource, so preload changes it as a whole or not at all: it marks the shape's state
// first, rolls back to the mark on failure and sets mSequencesConstructed on success.
IMPLEMENT_DATABLOCK_CLASS(TSShapeConstructor);

namespace
{
// The count of non-empty sequence fields travels in 7 bits.
constexpr S32 SequenceCountBits = 7;
// Also the size of preload's errorBuffer, which strFormat is given as its limit.
constexpr U32 FieldTextSize = 256;

// "sequence0" to "sequence126"; field records keep the name pointer.
char gSequenceFieldNames[TSShapeConstructor::MaxSequences][16];

bool isEmpty(StringTableEntry text) { return !text || !*text; }

// The first blank or tab in text, or null.
const char* firstBlankOrTab(const char* text)
{
   const char* blank = std::strchr(text, ' ');
   const char* tab = std::strchr(text, '\t');
   if (!blank || (tab && tab < blank))
      return tab;
   return blank;
}
} // namespace

TSShapeConstructor::TSShapeConstructor()
{
   // The fields share one empty string rather than null, so packData can write mShapePath before a
   // script has set it.
   mShapePath = StringTable::insert("");
   for (StringTableEntry& sequence : mSequence)
      sequence = mShapePath;
}

void TSShapeConstructor::declareFields()
{
   Parent::declareFields();
   addGroup("Media");
   addField("baseShape", TypeFilename, FieldOffset(mShapePath, TSShapeConstructor));
   endGroup("Media");
   addGroup("Sequences");
   for (S32 i = 0; i < MaxSequences; i++)
   {
      strFormat(gSequenceFieldNames[i], sizeof(gSequenceFieldNames[i]), "sequence%i", i);
      // Each array element is registered as a field of its own, at the array's offset plus i
      // pointers.
      addField(gSequenceFieldNames[i], TypeFilename,
               FieldOffset(mSequence, TSShapeConstructor) + U32(i * sizeof(StringTableEntry)));
   }
   endGroup("Sequences");
}

void TSShapeConstructor::packData(BitStream* stream)
{
   Parent::packData(stream);
   stream->writeString(mShapePath);
   S32 count = 0;
   for (StringTableEntry sequence : mSequence)
      count += isEmpty(sequence) ? 0 : 1;
   // 7 bits hold at most 127, which is exactly MaxSequences; raising that constant means widening
   // the count on both ends.
   stream->writeInt(count, SequenceCountBits);
   for (StringTableEntry sequence : mSequence)
      if (!isEmpty(sequence))
         stream->writeString(sequence);
}

void TSShapeConstructor::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   mShapePath = stream->readSTString();
   S32 count = stream->readInt(SequenceCountBits);
   // Filled fields arrive without gaps: sequence0 and sequence2 on the sender become 0 and 1 here.
   // The rest are reset to the empty string, which ends the loop in preload.
   for (S32 i = 0; i < MaxSequences; i++)
      mSequence[i] = i < count ? stream->readSTString() : StringTable::insert("");
}

void TSShapeConstructor::nameLastSequence(TSShape& shape, const char* field)
{
   const char* blank = std::strchr(field, ' ');
   const char* tab = std::strchr(field, '\t');
   // The name follows the later of the two.
   const char* name = !tab ? blank : !blank ? tab : blank > tab ? blank : tab;
   while (*name == ' ' || *name == '\t')
      name++;
   // An existing entry of the same name is reused, so the name table grows just for new names.
   S32 nameIndex = shape.findName(name);
   if (nameIndex < 0)
   {
      shape.names.push_back(StringTable::insert(name, false));
      nameIndex = S32(shape.names.size() - 1);
   }
   shape.sequences.last().nameIndex = nameIndex;
}

bool TSShapeConstructor::preload(bool server, char errorBuffer[256])
{
   if (!Parent::preload(server, errorBuffer))
      return false;
   mShape = gResourceManager->load(mShapePath);
   TSShape* shape = dynamic_cast<TSShape*>(mShape.getInstance());
   if (!shape)
      return false;
   // Another datablock may already have filled this shared shape; importing again would add its
   // sequences twice.
   if (shape->mSequencesConstructed)
      return true;

   // Nothing a failed preload imported stays in the shape, so a later one imports it once.
   const TSShape::AppendMark mark = shape->markAppended();
   bool failed = false;
   for (S32 i = 0; i < MaxSequences && !isEmpty(mSequence[i]); i++)
   {
      char fileName[FieldTextSize];
      strCopyN(fileName, mSequence[i], FieldTextSize - 1);
      fileName[FieldTextSize - 1] = 0;
      if (char* cut = const_cast<char*>(firstBlankOrTab(fileName)))
         *cut = 0;
      Stream* stream = gResourceManager->openStream(fileName);
      if (!stream || stream->getStatus() != Stream::Ok)
      {
         if (stream)
            gResourceManager->closeStream(stream);
         strFormat(errorBuffer, FieldTextSize, "Missing sequence %s for %s", mSequence[i], mShapePath);
         failed = true;
         // A missing file does not end the loop, so the remaining files are still tried;
         // errorBuffer ends up naming the last one missing.
         continue;
      }
      const U32 sequencesBefore = shape->sequences.size();
      bool imported = shape->importSequences(*stream) && stream->getStatus() == Stream::Ok;
      gResourceManager->closeStream(stream);
      if (!imported)
      {
         strFormat(errorBuffer, FieldTextSize, "Load sequence %s failed for %s", mSequence[i], mShapePath);
         // This also takes out the sequences that earlier fields added in this call.
         shape->rollBackTo(mark);
         return false;
      }
      // A file that added no sequence renames none of the shape's own.
      if (firstBlankOrTab(mSequence[i]) && shape->sequences.size() > sequencesBefore)
         nameLastSequence(*shape, mSequence[i]);
   }
   if (failed)
   {
      shape->rollBackTo(mark);
      return false;
   }
   shape->mSequencesConstructed = true;
   return true;
}
