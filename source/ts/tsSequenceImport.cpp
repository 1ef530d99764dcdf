// TSShape: importing a sequence file (".dsq"). The file names the nodes its keys animate; each
// is mapped by name onto the shape's nodes, the key data and sequences are appended to the
// shape's arrays with their indices moved to where they land, and the shape is set up again.
// Everything is appended behind a mark, so a failed import rolls the shape back untouched.
#include <vector>

#include "console/console.h"
#include "core/stream.h"
#include "platform/platformString.h"
#include "ts/tsDeclaredCount.h"
#include "ts/tsShape.h"

namespace
{
// The longest name a shape or sequence file holds.
constexpr U32 MaxNameLength = 255;

// Reads count values of T, appending them; false when they cannot be in what is left of the
// stream, or the stream ends among them.
template <class T>
bool appendValues(Stream& stream, Vector<T>& values, U32 count)
{
   if (!TSDeclaredCount::fits(stream, count, sizeof(T), "TSShape::importSequences: a count of key values"))
      return false;
   for (U32 i = 0; i < count; i++)
   {
      T value;
      if (!stream.read(sizeof(T), &value))
         return false;
      values.push_back(value);
   }
   return true;
}

template <class T>
bool appendCounted(Stream& stream, Vector<T>& values)
{
   U32 count = 0;
   return stream.read(&count) && appendValues(stream, values, count);
}

// Rewrites a set over sequence nodes to the shape nodes they map to. False when it names a
// node the file did not list.
bool mapIndexSet(TSIndexSet& set, const std::vector<S32>& nodeMap)
{
   TSIndexSet mapped;
   for (U32 i = set.start(); i < TSIndexSet::MaxIndex; set.next(i))
   {
      if (i >= nodeMap.size())
         return false;
      mapped.set(U32(nodeMap[i]));
   }
   set = mapped;
   return true;
}

S32 moved(S32 value, S64 delta)
{
   S64 result = S64(value) + delta;
   return result < -0x7FFFFFFFLL || result > 0x7FFFFFFFLL ? -1 : S32(result);
}
} // namespace

TSShape::AppendMark TSShape::markAppended() const
{
   return {{sequences.size(), nodeRotations.size(), nodeTranslations.size(), nodeUniformScales.size(),
            nodeAlignedScales.size(), nodeArbitraryScaleRots.size(), nodeArbitraryScaleFactors.size(),
            groundRotations.size(), groundTranslations.size(), triggers.size(), iflFrameOffTimes.size(),
            names.size()},
           mFlags};
}

void TSShape::rollBackTo(const AppendMark& mark)
{
   const U32* s = mark.sizes;
   sequences.setSize(s[0]);
   nodeRotations.setSize(s[1]);
   nodeTranslations.setSize(s[2]);
   nodeUniformScales.setSize(s[3]);
   nodeAlignedScales.setSize(s[4]);
   nodeArbitraryScaleRots.setSize(s[5]);
   nodeArbitraryScaleFactors.setSize(s[6]);
   groundRotations.setSize(s[7]);
   groundTranslations.setSize(s[8]);
   triggers.setSize(s[9]);
   iflFrameOffTimes.setSize(s[10]);
   names.setSize(s[11]);
   // Init derives nothing else from the appended arrays but the flags.
   mFlags = mark.flags;
}

bool TSShape::readName(Stream& stream, bool add, S32& nameIndex)
{
   U32 length = 0;
   nameIndex = -1;
   if (!stream.read(&length) || length > MaxNameLength)
      return false;
   if (length == 0)
      return true;
   char text[MaxNameLength + 1];
   if (!stream.read(length, text))
      return false;
   text[length] = 0;
   nameIndex = findName(text);
   if (nameIndex < 0 && add)
   {
      names.push_back(StringTable::insert(text, false));
      nameIndex = S32(names.size() - 1);
   }
   return true;
}

bool TSShape::importKeyData(Stream& stream, S32 version)
{
   if (version < ScaleVersion)
   {
      // Older files interleave a rotation and a translation per node state.
      U32 count = 0;
      if (!stream.read(&count) ||
          !TSDeclaredCount::fits(stream, count, sizeof(Quat16) + sizeof(Point3F),
                                 "TSShape::importSequences: a count of node states"))
         return false;
      for (U32 i = 0; i < count; i++)
      {
         Quat16 rotation;
         Point3F translation;
         if (!stream.read(sizeof(rotation), &rotation) || !stream.read(sizeof(translation), &translation))
            return false;
         nodeRotations.push_back(rotation);
         nodeTranslations.push_back(translation);
      }
      return true;
   }
   U32 arbitrary = 0, ground = 0;
   return appendCounted(stream, nodeRotations) && appendCounted(stream, nodeTranslations) &&
          appendCounted(stream, nodeUniformScales) && appendCounted(stream, nodeAlignedScales) &&
          stream.read(&arbitrary) && appendValues(stream, nodeArbitraryScaleRots, arbitrary) &&
          appendValues(stream, nodeArbitraryScaleFactors, arbitrary) && stream.read(&ground) &&
          appendValues(stream, groundTranslations, ground) && appendValues(stream, groundRotations, ground);
}

bool TSShape::importSequences(Stream& stream)
{
   const AppendMark mark = markAppended();
   auto fail = [&](const char* message, const char* name) {
      if (message)
         Con::errorf(message, name);
      else
         Con::errorf("Sequence import failed: malformed sequence file.");
      rollBackTo(mark);
      return false;
   };

   U32 versionWord = 0;
   if (!stream.read(&versionWord))
      return fail(nullptr, "");
   if (versionWord > U32(MaxVersion))
      return fail("Sequence import failed:  shape exporter newer than running executable.", "");
   const S32 version = S32(versionWord);

   // Each use of a name maps to the next shape node of that name.
   U32 sequenceNodeCount = 0;
   if (!stream.read(&sequenceNodeCount) || sequenceNodeCount > TSIndexSet::MaxIndex)
      return fail(nullptr, "");
   std::vector<S32> nodeMap, sequenceNodeNames;
   for (U32 i = 0; i < sequenceNodeCount; i++)
   {
      S32 nameIndex = -1;
      if (!readName(stream, true, nameIndex))
         return fail(nullptr, "");
      S32 uses = 0;
      for (S32 earlier : sequenceNodeNames)
         if (earlier == nameIndex)
            uses++;
      sequenceNodeNames.push_back(nameIndex);
      S32 node = -1, seen = 0;
      for (S32 n = 0; n < nodes.size() && node < 0; n++)
         if (strCompareNoCase(getName(nodes[n].nameIndex), getName(nameIndex)) == 0 && seen++ == uses)
            node = n;
      if (node < 0 && uses > 0)
         return fail("Sequence import failed: sequence node \"%s\" duplicated more in sequence than in shape.",
                     getName(nameIndex));
      if (node < 0)
         return fail("Sequence import failed:  sequence node \"%s\" not found in base shape.", getName(nameIndex));
      nodeMap.push_back(node);
   }

   U32 unused = 0, exporterObjectStates = 0;
   stream.read(&unused);
   stream.read(&exporterObjectStates);
   // Older files find their keys through a key-frame list, which counts from the start of the
   // file's node keys (appended after the shape's) and of the exporter's object states.
   Vector<OldKeyframe> oldKeyframes;
   if (version < KeyframeCountVersion)
   {
      if (!readOldKeyframes(stream, oldKeyframes))
         return fail(nullptr, "");
      const S64 objectStateShift = S64(objectStates.size()) - S64(exporterObjectStates);
      for (OldKeyframe& record : oldKeyframes)
      {
         record.nodeState = moved(record.nodeState, S64(nodeRotations.size()));
         record.objectState = moved(record.objectState, objectStateShift);
      }
   }

   // Key indices in the file count from the start of its own key lists; older files count the
   // sequence nodes' default states first.
   const S64 defaults = version < ScaleVersion ? S64(sequenceNodeCount) : 0;
   const S64 rotationOffset = S64(nodeRotations.size()) - defaults;
   const S64 translationOffset = S64(nodeTranslations.size()) - defaults;
   const S64 scaleOffsets[] = {S64(nodeUniformScales.size()), S64(nodeAlignedScales.size()),
                               S64(nodeArbitraryScaleFactors.size())};
   const S64 groundOffset = S64(groundTranslations.size());
   const S64 triggerOffset = S64(triggers.size());
   if (!importKeyData(stream, version))
      return fail(nullptr, "");

   U32 sequenceCount = 0;
   if (!stream.read(&unused) || !stream.read(&sequenceCount))
      return fail(nullptr, "");
   const U32 firstNew = sequences.size();
   for (U32 i = 0; i < sequenceCount; i++)
   {
      Sequence sequence;
      if (!readName(stream, true, sequence.nameIndex) || !sequence.read(stream, version, false))
         return fail(nullptr, "");
      if (version >= KeyframeCountVersion)
      {
         sequence.baseRotation = moved(sequence.baseRotation, rotationOffset);
         sequence.baseTranslation = moved(sequence.baseTranslation, translationOffset);
      }
      if (version >= ScaleVersion)
      {
         U32 kind = sequence.testFlags(Sequence::ArbitraryScale) ? 2 : sequence.testFlags(Sequence::AlignedScale) ? 1 : 0;
         sequence.baseScale = moved(sequence.baseScale, scaleOffsets[kind]);
         sequence.firstGroundFrame = moved(sequence.firstGroundFrame, groundOffset);
      }
      if (!mapIndexSet(sequence.rotationMatters, nodeMap) || !mapIndexSet(sequence.translationMatters, nodeMap) ||
          !mapIndexSet(sequence.scaleMatters, nodeMap))
         return fail(nullptr, "");
      sequence.firstTrigger = moved(sequence.firstTrigger, triggerOffset);
      sequences.push_back(sequence);
   }
   if (version < KeyframeCountVersion)
      for (U32 i = firstNew; i < sequences.size(); i++)
         if (!rewriteOldKeyLayout(sequences[i], oldKeyframes, 0, false))
            return fail(nullptr, "");
   // Older files keep ground frames as node states.
   if (version < ScaleVersion && !appendGroundFramesFromNodes(firstNew, rotationOffset))
      return fail(nullptr, "");
   if (version >= TriggerVersion && !appendCounted(stream, triggers))
      return fail(nullptr, "");

   for (U32 i = firstNew; i < sequences.size(); i++)
      if (!checkSequence(sequences[i]))
         return fail(nullptr, "");
   if (smInitOnRead)
      init();
   return true;
}
